#pragma once

#include <QString>
#include <QtGlobal>

// Identifiers are the wall clock in microseconds since the Unix epoch, in decimal. Records made
// within one microsecond (the initial layout makes seven in a row) would otherwise share an id,
// and every lookup by id would then hit several records; so ids are made strictly increasing.
class IdentifierGenerator {
public:
    static QString newId();

    // The next id given the clock reading and the last id handed out; exposed for tests.
    static qint64 nextValue(qint64 clockMicros, qint64 lastValue);

private:
    static qint64 clockMicros();
};

// Identifiers of tabs, sidebar panels and pane leaves.
struct SidebarItemIds {
    static QString newId() { return IdentifierGenerator::newId(); }
};

// Identifiers of grid items. They come from the same sequence so that no two records of any
// kind share an id.
struct DockedItemIds {
    static QString newId() { return IdentifierGenerator::newId(); }
};
