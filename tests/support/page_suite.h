#pragma once
// The base of a suite in which every test drives a window of its own, made and shown before the
// test and gone after it, so no test sees what another left: a tab, a card, a dialog, a step in
// the history.

#include <QObject>
#include <optional>

#include "support/page_window.h"

namespace TestSupport {

class PageSuite : public QObject {
    Q_OBJECT

protected:
    std::optional<PageWindow> window_;

private slots:
    void initTestCase();
    void init();
    void cleanup();
};

}  // namespace TestSupport
