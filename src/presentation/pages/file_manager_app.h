#pragma once

#include <memory>

class FileManagerPage;
class ProviderScope;

// The application frame: names the application "File Manager" and shows the one page.
class FileManagerApp {
public:
    static constexpr const char* kTitle = "File Manager";

    explicit FileManagerApp(ProviderScope& scope);
    ~FileManagerApp();
    FileManagerApp(const FileManagerApp&) = delete;
    FileManagerApp& operator=(const FileManagerApp&) = delete;

    void show();
    FileManagerPage& page() const { return *page_; }

private:
    std::unique_ptr<FileManagerPage> page_;
};
