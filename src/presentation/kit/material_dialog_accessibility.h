#pragma once
// How a dialog overlay presents itself to assistive technology: a modal dialog named by its
// title and described by its message, although to Qt it is a plain child widget.

// Installs the accessible factories for MaterialDialog and the text fields in it. Idempotent; call
// it before the first widget exists, since Qt keeps the first interface it makes for an object.
void installMaterialDialogAccessibility();
