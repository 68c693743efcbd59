// What a screen reader's bridge hears of an announcement: the notification appears once for each
// line, named by it, also the same line twice; it is never hidden in between, which would be one
// more event for a screen reader to ask the window about. Runs with Qt's real accessibility
// bridge on a private bus (Qt builds no event while no bridge is active).
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "presentation/accessibility/accessible_announcer.h"
#include "presentation/accessibility/install_accessibility.h"
#include "support/accessibility_listener.h"
#include "support/heard_events.h"

using TestSupport::heard;
using TestSupport::hearEvent;

namespace {

using Heard = std::vector<std::pair<QAccessible::Event, QString>>;

// The notification's showing and hiding, with the name it had at the time.
Heard notificationShowsAndHides() {
    Heard seen;
    for (const TestSupport::HeardEvent& event : heard()) {
        const bool showOrHide =
            event.type == QAccessible::ObjectShow || event.type == QAccessible::ObjectHide;
        if (showOrHide && event.role == QAccessible::Notification) {
            seen.emplace_back(event.type, event.name);
        }
    }
    return seen;
}

}  // namespace

class TstAccessibleAnnouncer : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> window_;
    AccessibleAnnouncer* announcer_ = nullptr;

private slots:
    void initTestCase() {
        installAccessibility({});
        QVERIFY2(
            TestSupport::AccessibilityListener::waitForBridge(),
            "no accessibility bridge: run through tests/platform/run_with_accessibility_bus.sh");
    }

    void init() {
        heard().clear();
        window_ = std::make_unique<QWidget>();
        announcer_ = new AccessibleAnnouncer(window_.get());
        window_->resize(300, 200);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup() { window_.reset(); }

    void eachLineAppearsOnceAndNothingHides() {
        const TestSupport::AccessibilityListener listener(hearEvent);
        announcer_->announce(QStringLiteral("元に戻す: パネルの追加"));
        announcer_->announce(QStringLiteral("やり直し: パネルの追加"));
        announcer_->announce(QStringLiteral("やり直し: パネルの追加"));
        const Heard expected = {
            {QAccessible::ObjectShow, QStringLiteral("元に戻す: パネルの追加")},
            {QAccessible::ObjectShow, QStringLiteral("やり直し: パネルの追加")},
            {QAccessible::ObjectShow, QStringLiteral("やり直し: パネルの追加")}};
        QCOMPARE(notificationShowsAndHides(), expected);
        QVERIFY(announcer_->isVisible());
        QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(announcer_);
        QVERIFY(notification);
        QVERIFY(!notification->state().invisible);
        QCOMPARE(notification->text(QAccessible::Name), QStringLiteral("やり直し: パネルの追加"));
    }

    // Nothing is said while the window is not shown: there is nobody to hear it there.
    void aHiddenWindowSaysNothing() {
        announcer_->announce(QStringLiteral("一"));
        window_->hide();
        const TestSupport::AccessibilityListener listener(hearEvent);
        heard().clear();
        announcer_->announce(QStringLiteral("二"));
        QVERIFY(notificationShowsAndHides().empty());
        QCOMPARE(announcer_->accessibleName(), QStringLiteral("二"));
    }
};

QTEST_MAIN(TstAccessibleAnnouncer)
#include "tst_accessible_announcer.moc"
