#pragma once

#include <QSize>
#include <memory>

class FileManagerPage;
class ProviderScope;
class QApplication;

// The application frame: names the application "File Manager" and shows the one page.
class FileManagerApp {
public:
    static constexpr const char* kTitle = "File Manager";

    // Once per process, right after the QApplication is made and before any widget exists: every
    // area's accessibility (Qt keeps the first interface it makes for an object) and the theme.
    // The program, the window fixture of the suites and the window benchmarks all start here.
    static void prepare(QApplication& app);

    explicit FileManagerApp(ProviderScope& scope);
    ~FileManagerApp();
    FileManagerApp(const FileManagerApp&) = delete;
    FileManagerApp& operator=(const FileManagerApp&) = delete;

    void show();
    // Shows the window as the program's first: `preferred` where that fits the available area
    // of the screen the pointer is on with the window's frame, else the largest size that fits;
    // centred there.
    void showFirstWindow(QSize preferred);
    FileManagerPage& page() const { return *page_; }

private:
    std::unique_ptr<FileManagerPage> page_;
};
