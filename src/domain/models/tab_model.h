#pragma once

#include <QString>
#include <memory>

#include "domain/models/shared_list.h"

// One tab of the tab strip. A rename builds a new record with the same id.
struct TabModel {
    const QString id;
    const QString title;
};

using TabModelPtr = std::shared_ptr<const TabModel>;
using TabList = SharedList<TabModel>;
