#pragma once
// The one place that installs accessible interface factories, so that the application, the tests
// and the benchmarks all present the same tree to assistive technology. The floor knows no area:
// each area hands over its factories, and the page, which knows them all, hands over the window's.

#include <QAccessible>
#include <vector>

// Installs the floor's own factories (text fields, dialog overlays, the announcer), then
// `areaFactories` in the order given, then the interfaces that stand in for the toolkit's own
// where a client could crash those, and puts the request guard in front of the bridge. Qt asks
// the factory installed last first, so the defences are asked before any area's factory, and an
// area's before the floor's.
//
// Call it once, right after the QApplication is made and before the first widget exists: Qt
// keeps the first interface it makes for an object, so a factory installed later is never used
// for a widget that was already asked about. Called again with the same factories, it does
// nothing; with others, it is a mistake (asserted), since they could no longer come before the
// defences.
void installAccessibility(const std::vector<QAccessible::InterfaceFactory>& areaFactories);
