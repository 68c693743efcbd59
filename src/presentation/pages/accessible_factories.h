#pragma once
// Installs every accessible interface factory of the window at once, so that the application,
// the tests and the whole-window drivers all present the same tree to assistive technology.

// Installs the factories of the dialogs, the tab strip, the sidebars and the grid workspace, and
// the interfaces that stand in for the toolkit's own where a client could crash those.
// Idempotent. Call it right after the QApplication is made and before the first widget exists:
// Qt keeps the first interface it makes for an object, so a factory installed later is never
// used for a widget that was already asked about.
void installAccessibleFactories();
