// The least a Qt Widgets program does to show a window: the yardstick the application's start-up
// is measured against on each platform (tests/windows/check_deployment.py), so that the figure
// says what the application adds to Qt's own start rather than how fast the machine is.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Window"));
    // The application's own first size, so that both map a window of the same area.
    window.resize(1280, 720);
    window.show();
    return QApplication::exec();
}
