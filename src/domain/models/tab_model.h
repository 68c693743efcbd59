#pragma once

#include <QString>
#include <memory>

#include "domain/models/shared_list.h"

// One tab of the tab strip. A rename builds a new record with the same id.
struct TabModel {
    const QString id;
    const QString title;

    // The title a new tab gets from its place in the row, counted from 1.
    static QString defaultTitle(qsizetype number) { return QStringLiteral("Tab %1").arg(number); }
};

using TabModelPtr = std::shared_ptr<const TabModel>;
using TabList = SharedList<TabModel>;
