#include "support/page_suite.h"

#include <QTest>

namespace TestSupport {

void PageSuite::initTestCase() {
    PageWindow::prepare();
}

void PageSuite::init() {
    window_.emplace();
    // The size of a laptop's window, wide enough for the strip's chips and both sidebars.
    QVERIFY(window_->show(QSize(1200, 700)));
}

void PageSuite::cleanup() {
    window_.reset();
}

}  // namespace TestSupport
