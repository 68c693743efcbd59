#pragma once
// What a screen reader sees of the grid workspace: the view as a list, one list item per docked
// item, made only when asked for.

// Installs the factory that gives every GridWorkspaceView its accessible interface. Idempotent.
// Call it before the first view exists: Qt keeps the first interface it makes for an object, so a
// factory installed after the view was first queried is never used for that view.
void installGridWorkspaceAccessibility();
