#pragma once
// How a one-line text field presents itself to assistive technology: as Qt presents it, but with
// text attributes that cover its whole text, without which a screen reader drops its last
// character.

#include <QAccessible>

// The accessible factory for every QLineEdit, which installAccessibility() installs.
QAccessible::InterfaceFactory textFieldAccessibleFactory();
