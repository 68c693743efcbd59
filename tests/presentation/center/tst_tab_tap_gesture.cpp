#include <QGuiApplication>
#include <QStyleHints>
#include <QtTest>
#include <map>

#include "presentation/widgets/center/tab_tap_gesture.h"

namespace {

// Short, so that a test waits little; the gesture reads it at each release.
constexpr int kDoubleClickInterval = 40;

// Tabs "a" and "b"; "a2" is "a" renamed meanwhile (a new record with the same id).
TabModelPtr tab(const QString& name) {
    static const std::map<QString, TabModelPtr> tabs = {
        {QStringLiteral("a"),
         std::make_shared<const TabModel>(TabModel{QStringLiteral("1"), QStringLiteral("a")})},
        {QStringLiteral("a2"),
         std::make_shared<const TabModel>(TabModel{QStringLiteral("1"), QStringLiteral("a2")})},
        {QStringLiteral("b"),
         std::make_shared<const TabModel>(TabModel{QStringLiteral("2"), QStringLiteral("b")})},
    };
    return tabs.at(name);
}

// Lets the double-click interval pass with the event loop running. The last round delivers a
// timer that fell due while the loop waited.
void letTheIntervalPass() {
    QTest::qWait(3 * kDoubleClickInterval);
    QCoreApplication::processEvents();
}

}  // namespace

class TabTapGestureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void gestures_data();
    void gestures();
};

void TabTapGestureTest::initTestCase() {
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(kDoubleClickInterval);
}

// Each script is what the chips report, in order: "press:a", "release:a" (over the chip),
// "releaseOutside:a", "double:a" (the platform's double click), "wait" (the double-click
// interval passes), "fire" and "drop" (the waiting tap now, or never), "end" (the release will
// never come) and "|", which marks in the log the moment it is reached. The log holds what the
// gesture did: "tap:<title>" and "double:<title>".
void TabTapGestureTest::gestures_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    const auto gesture = [](const char* name, const char* script, const char* expected) {
        QTest::newRow(name) << QString::fromLatin1(script) << QString::fromLatin1(expected);
    };
    gesture("a tap waits for the interval", "press:a release:a | wait", "| tap:a");
    gesture("a slow second tap is a tap of its own",
            "press:a release:a wait | press:a release:a wait", "tap:a | tap:a");
    gesture("a double tap renames and does not activate",
            "press:a release:a press:a | double:a release:a wait", "double:a |");
    gesture("the platform's double click alone renames", "double:a wait", "double:a");
    gesture("a press on another tab takes the waiting tap first",
            "press:a release:a press:b | release:b wait", "tap:a | tap:b");
    gesture("a double tap on another tab after a tap",
            "press:a release:a press:b release:b press:b double:b release:b wait",
            "tap:a double:b");
    gesture("a tap after a double tap",
            "press:a release:a press:a double:a release:a wait "
            "press:a release:a wait",
            "double:a tap:a");
    gesture("a release outside the chip is no tap", "press:a releaseOutside:a wait", "");
    gesture("a release on a chip that shows another tab now is no tap", "press:a release:b wait",
            "");
    gesture("a release on the same tab renamed meanwhile taps it as it is now",
            "press:a release:a2 wait", "tap:a2");
    gesture("a release without its press is no tap", "release:a wait", "");
    gesture("a waiting tap fired at once", "press:a release:a fire | wait", "tap:a |");
    gesture("a waiting tap dropped", "press:a release:a drop wait", "");
    gesture("a dropped tap leaves no double tap behind",
            "press:a release:a drop press:a release:a wait", "tap:a");
    gesture("a press ended before its release", "press:a end release:a wait", "");
    gesture("ending a press keeps the waiting tap", "press:a release:a end wait", "tap:a");
}

void TabTapGestureTest::gestures() {
    QFETCH(QString, script);
    QFETCH(QString, expected);

    QStringList log;
    TabTapGesture gesture;
    QObject::connect(&gesture, &TabTapGesture::tapped, [&log](const TabModelPtr& t) {
        log.append(QStringLiteral("tap:") + t->title);
    });
    QObject::connect(&gesture, &TabTapGesture::doubleTapped, [&log](const TabModelPtr& t) {
        log.append(QStringLiteral("double:") + t->title);
    });
    for (const QString& step : script.split(QLatin1Char(' '))) {
        const QString action = step.section(QLatin1Char(':'), 0, 0);
        const QString name = step.section(QLatin1Char(':'), 1);
        if (action == QLatin1String("press")) {
            gesture.press(tab(name));
        } else if (action == QLatin1String("release")) {
            gesture.release(tab(name), true);
        } else if (action == QLatin1String("releaseOutside")) {
            gesture.release(tab(name), false);
        } else if (action == QLatin1String("double")) {
            gesture.doubleClick(tab(name));
        } else if (action == QLatin1String("wait")) {
            letTheIntervalPass();
        } else if (action == QLatin1String("fire")) {
            gesture.fireWaitingTap();
        } else if (action == QLatin1String("drop")) {
            gesture.dropWaitingTap();
        } else if (action == QLatin1String("end")) {
            gesture.endPress();
        } else if (action == QLatin1String("|")) {
            log.append(action);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
    QCOMPARE(log.join(QLatin1Char(' ')), expected);
}

QTEST_MAIN(TabTapGestureTest)
#include "tst_tab_tap_gesture.moc"
