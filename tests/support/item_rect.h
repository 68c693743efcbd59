#pragma once
// A grid item's place and size as the suites compare them, printed in a failure message as
// "(x, y, w × h)".

#include <QMetaType>
#include <QString>
#include <QtTest>

#include "domain/models/docked_item.h"

namespace TestSupport {

struct Rect {
    qint64 x, y, w, h;
    bool operator==(const Rect&) const = default;
};

inline Rect rectOf(const DockedItem& item) {
    return {item.x, item.y, item.w, item.h};
}

}  // namespace TestSupport

namespace QTest {
template <>
inline char* toString(const TestSupport::Rect& r) {
    return qstrdup(
        QStringLiteral("(%1, %2, %3 × %4)").arg(r.x).arg(r.y).arg(r.w).arg(r.h).toUtf8());
}
}  // namespace QTest

Q_DECLARE_METATYPE(TestSupport::Rect)
