#include <QApplication>

#include "presentation/theme/theme.h"

int runSidebarItemLabelTests(int argc, char** argv);
int runResizableSidebarTests(int argc, char** argv);
int runSidebarPanelTests(int argc, char** argv);

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // The real theme: its style sheet sets the sizes that the sidebars must override.
    Theme::apply(app);
    int failures = 0;
    failures += runSidebarItemLabelTests(argc, argv);
    failures += runResizableSidebarTests(argc, argv);
    failures += runSidebarPanelTests(argc, argv);
    return failures;
}
