// Random input against the real window, seeded and reproducible.
//
//   tst_monkey [--seed N] [--actions N] [--shrink-seconds N] [QtTest options]
//   MONKEY_SEED, MONKEY_ACTIONS, MONKEY_SHRINK_SECONDS: the same from the environment
//   MONKEY_REPLAY="clickChip(1,2,3);key(4,0,0)": run exactly these steps
//   MONKEY_TRACE=1: print each step before it runs
//
// Without a seed, the run covers a fixed set of seeds with a count that suits CI.
#include <QApplication>
#include <QTest>
#include <cstdio>

#include "presentation/monkey/monkey_run.h"
#include "presentation/monkey/window_driver.h"

namespace {

// Filled in by main before QTest::qExec starts and read by the test afterwards. With the defaults
// the random test has two rows, seeds 1 and 2, of 2500 steps each. A non-empty replay takes the
// place of generated steps.
struct Settings {
    std::vector<quint64> seeds{1, 2};
    qsizetype actions = 2500;
    int shrinkSeconds = 120;
    QString replay;
};

Settings settings;

}  // namespace

class TstMonkey : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowDriver::prepareApplication(); }

    // One row for each seed, so that a failing seed shows up under its own name and the other
    // seeds still run.
    void randomInput_data() {
        QTest::addColumn<quint64>("seed");
        for (const quint64 seed : settings.seeds) {
            QTest::addRow("seed %llu", static_cast<unsigned long long>(seed)) << seed;
        }
    }

    void randomInput() {
        QFETCH(quint64, seed);
        // A replay does not use the row's seed. QVERIFY2 returns from the function when it fails,
        // so the list is dereferenced only after it has parsed.
        if (!settings.replay.isEmpty()) {
            const auto actions = MonkeyAction::parseList(settings.replay);
            QVERIFY2(actions, "MONKEY_REPLAY is not a list of steps");
            const auto failure = MonkeyRun::replay(*actions);
            // The conditional keeps the message from reading an empty optional, which is the
            // passing case.
            QVERIFY2(!failure, failure ? qPrintable(failure->message) : "");
            return;
        }
        // generate() reports through this reference. If it is still empty afterwards, the seed
        // passed and nothing needs shrinking.
        std::optional<MonkeyFailure> failure;
        const std::vector<MonkeyAction> actions =
            MonkeyRun::generate(seed, settings.actions, failure);
        if (!failure) {
            return;
        }
        // Written and flushed before the shrinking starts, since that may take long and print
        // nothing; the seed and the message are then on the terminal even if the run is stopped
        // meanwhile.
        std::fprintf(stderr, "monkey: seed %llu failed at step %lld: %s\nshrinking...\n",
                     static_cast<unsigned long long>(seed), static_cast<long long>(failure->step),
                     qPrintable(failure->message));
        std::fflush(stderr);
        const std::vector<MonkeyAction> shortest =
            MonkeyRun::shrink(actions, settings.shrinkSeconds);
        // The shortened list is run once more for a message of its own, which may differ from that
        // of the long run. If it does not fail this time, the report says so instead of showing an
        // empty message.
        const auto shortFailure = MonkeyRun::replay(shortest);
        // Steps count from zero, so a failure at step 0 is reported as 1 step. The last part can
        // be pasted into the environment as it stands to run the short list again.
        const QString report =
            QStringLiteral("seed %1, %2 steps: %3\nshortest (%4 steps): %5\nMONKEY_REPLAY=\"%6\"")
                .arg(seed)
                .arg(failure->step + 1)
                .arg(failure->message)
                .arg(shortest.size())
                .arg(shortFailure ? shortFailure->message : QStringLiteral("(passes alone)"),
                     MonkeyAction::join(shortest));
        QFAIL(qPrintable(report));
    }

    // Runs the monkey found, shrunk to their shortest; each one failed before its fix.
    void regressions_data() {
        // A row holds a list of steps in the same form as MONKEY_REPLAY, so the end of a failure
        // report can be copied here.
        QTest::addColumn<QString>("steps");
        QTest::newRow("the window as it opens") << QString();
    }

    void regressions() {
        QFETCH(QString, steps);
        const auto actions = MonkeyAction::parseList(steps);
        QVERIFY(actions);
        const auto failure = MonkeyRun::replay(*actions);
        QVERIFY2(!failure, failure ? qPrintable(failure->message) : "");
    }
};

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    QStringList rest;
    // Kept optional so that a given seed of 0 differs from no seed at all.
    std::optional<quint64> seed;
    if (qEnvironmentVariableIsSet("MONKEY_SEED")) {
        seed = qEnvironmentVariable("MONKEY_SEED").toULongLong();
    }
    if (qEnvironmentVariableIsSet("MONKEY_ACTIONS")) {
        settings.actions = qEnvironmentVariable("MONKEY_ACTIONS").toLongLong();
    }
    if (qEnvironmentVariableIsSet("MONKEY_SHRINK_SECONDS")) {
        settings.shrinkSeconds = qEnvironmentVariableIntValue("MONKEY_SHRINK_SECONDS");
    }
    settings.replay = qEnvironmentVariable("MONKEY_REPLAY");
    // Runs after the environment has been read, so an option on the command line wins. The program
    // name at index 0 goes into rest with the other unknown arguments, where qExec expects it. An
    // own option that comes last without a value is passed on to QTest as well.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--seed") && hasValue) {
            seed = args[++i].toULongLong();
        } else if (arg == QLatin1String("--actions") && hasValue) {
            settings.actions = args[++i].toLongLong();
        } else if (arg == QLatin1String("--shrink-seconds") && hasValue) {
            settings.shrinkSeconds = args[++i].toInt();
        } else {
            rest << arg;
        }
    }
    if (seed) {
        settings.seeds = {*seed};
    }
    // The seed makes no difference to a replay, so one row is enough; the two default seeds would
    // run the same steps twice.
    if (!settings.replay.isEmpty()) {
        settings.seeds = {0};
    }
    TstMonkey test;
    return QTest::qExec(&test, rest);
}

#include "tst_monkey.moc"
