#pragma once
// How a one-line text field presents itself to assistive technology: as Qt presents it, but with
// text attributes that cover its whole text, without which a screen reader drops its last
// character.

// Installs the accessible factory for every QLineEdit. Idempotent; call it before the first field
// exists, since Qt keeps the first interface it makes for an object.
void installTextFieldAccessibility();
