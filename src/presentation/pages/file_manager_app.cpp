#include "presentation/pages/file_manager_app.h"

#include <QGuiApplication>

#include "presentation/kit/touch_gestures.h"
#include "presentation/pages/dark_title_bar.h"
#include "presentation/pages/file_manager_page.h"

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
