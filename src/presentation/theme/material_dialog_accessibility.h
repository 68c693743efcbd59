#pragma once
// How a dialog overlay presents itself to assistive technology: a modal dialog named by its
// title, although to Qt it is a plain child widget.

// Installs the accessible factory for MaterialDialog. Idempotent; call it before the first
// widget exists, since Qt keeps the first interface it makes for an object.
void installMaterialDialogAccessibility();
