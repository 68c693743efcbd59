#include "presentation/pages/file_manager_app.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QWindow>

#include "presentation/accessibility/install_accessibility.h"
#include "presentation/kit/touch_gestures.h"
#include "presentation/pages/accessible_factories.h"
#include "presentation/pages/dark_title_bar.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/pages/first_window_placement.h"
#include "presentation/pages/window_frame.h"
#include "presentation/theme/theme.h"

void FileManagerApp::prepare(QApplication& app) {
    installAccessibility(windowAccessibleFactories());
    Theme::apply(app);
}

FileManagerApp::FileManagerApp(ProviderScope& scope) {
    const QString title = QString::fromLatin1(kTitle);
    QGuiApplication::setApplicationName(title);
    QGuiApplication::setApplicationDisplayName(title);
    // Once, before the window takes input: a held finger opens context menus everywhere.
    TouchGestures::install();
    page_ = std::make_unique<FileManagerPage>(scope, title);
}

FileManagerApp::~FileManagerApp() = default;

void FileManagerApp::show() {
    // Before the first show, so the frame is never drawn light first.
    requestDarkTitleBar(*page_);
    page_->show();
}

// Where the first window was placed and what the desktop said of its frame, before and after it
// mapped: off unless asked for (QT_LOGGING_RULES="fm.window.debug=true"), for a desktop on which
// the window does not fit.
Q_LOGGING_CATEGORY(firstWindowLog, "fm.window", QtInfoMsg)

namespace {

// Places the window once more when its frame becomes known only as it maps (an X11 window
// manager frames a window after it is shown), if the frame then reaches past the available area.
class FrameFit : public QObject {
public:
    FrameFit(QWidget& window, QSize preferred) : QObject(&window), preferred_(preferred) {
        window.windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* handle = static_cast<QWindow*>(watched);
        if (event->type() != QEvent::Expose || !handle->isExposed()) {
            return false;
        }
        auto* window = static_cast<QWidget*>(parent());
        const QMargins frame = wholeFrameMargins(*window);
        const QRect available = window->screen()->availableGeometry();
        const QRect outer = window->geometry().marginsAdded(frame);
        qCDebug(firstWindowLog) << "mapped: frame" << frame << "frame geometry" << outer
                                << "available" << available;
        if (!frame.isNull() && !available.contains(outer)) {
            window->setGeometry(FirstWindowPlacement::clientGeometry(
                available, frame, preferred_,
                window->minimumSizeHint().expandedTo(window->minimumSize())));
            qCDebug(firstWindowLog) << "placed again:" << window->geometry();
        }
        deleteLater();
        handle->removeEventFilter(this);
        return false;
    }

private:
    QSize preferred_;
};

}  // namespace

void FileManagerApp::showFirstWindow(QSize preferred) {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    page_->setScreen(screen);
    // The native window made now, so a platform that knows its frame before the window maps
    // (Windows) tells it.
    page_->winId();
    const QMargins frame = wholeFrameMargins(*page_);
    const QSize minimum = page_->minimumSizeHint().expandedTo(page_->minimumSize());
    page_->setGeometry(FirstWindowPlacement::clientGeometry(screen->availableGeometry(), frame,
                                                            preferred, minimum));
    qCDebug(firstWindowLog) << "screen" << screen->geometry() << "available"
                            << screen->availableGeometry() << "ratio" << screen->devicePixelRatio()
                            << "frame" << frame << "client" << page_->geometry();
    new FrameFit(*page_, preferred);
    show();
}
