// The application's real window over many tabs and many items, shown until it is closed, so a
// script can drive it with real input while a screen reader listens (run_speech_latency.py):
//
//   FM_COST_SIZE=1000 build/bench/accessibility/populated_window
//
// FM_COST_SIZE sets the number of tabs and of items (10,000), built and placed as
// screen_reader_cost_benchmarks builds them: the first item at the top left with room to its
// right, the middle tab active. Once the window is shown and active, the program writes the file
// named by FM_COST_SHOWN, if any.
#include <QApplication>
#include <QFile>

#include "support/shown_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BenchSupport::ShownWindow::prepare();
    BenchSupport::ShownWindow window;
    if (const QString shown = qEnvironmentVariable("FM_COST_SHOWN"); !shown.isEmpty()) {
        QFile(shown).open(QIODevice::WriteOnly);
    }
    return QApplication::exec();
}
