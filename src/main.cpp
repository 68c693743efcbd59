#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <cstdio>

#include "application/providers/provider_scope.h"
#include "presentation/pages/file_manager_app.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/workspace_save_log.h"

namespace {

QtMessageHandler defaultMessageHandler = nullptr;

// The save-workspace lines go to stderr exactly as written, without the category prefix that
// Qt's default format puts before messages of a named category; every other message keeps
// Qt's format.
void writeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category && qstrcmp(context.category, workspaceSaveLog().categoryName()) == 0) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
        std::fflush(stderr);
        return;
    }
    defaultMessageHandler(type, context, message);
}

// The size a new window asks for, the usual one for a desktop application; a smaller screen gets
// the largest size that fits it.
constexpr int kInitialWidth = 1280;
constexpr int kInitialHeight = 720;

}  // namespace

int main(int argc, char* argv[]) {
    defaultMessageHandler = qInstallMessageHandler(writeMessage);
    // A fractional scale stays fractional: at 150 % the window is 1.5 times its size, as every
    // program on that desktop is, rather than 2 times (too large) or 1 (too small). What must
    // stay sharp at such a scale, the grid's lines and the cards' edges, is placed on whole
    // device pixels where it is painted. Qt 6's default; set here so that it stays the choice.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    FileManagerApp::prepare(app);
    // The desktop entry, the icon and the AppStream data are all named by this id: on Wayland it
    // becomes the window's app_id, which is how the desktop finds the entry for a running window.
    QGuiApplication::setDesktopFileName(QStringLiteral(FM_APP_ID));
    // From the resources, so the window has its icon even when run from the build tree.
    QApplication::setWindowIcon(Theme::drawing(QStringLiteral(":/app/" FM_APP_ID ".svg")));

    ProviderScope scope;
    FileManagerApp shell(scope);
    shell.showFirstWindow(QSize(kInitialWidth, kInitialHeight));
    return QApplication::exec();
}
