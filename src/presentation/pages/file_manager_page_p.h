#pragma once
// The parts a FileManagerPage is made of, for tests and benchmarks; not part of its interface.

#include <QString>

class AccessibleAnnouncer;
class CenterArea;
class FileManagerPage;
class ResizableSidebar;

class FileManagerPageParts {
public:
    explicit FileManagerPageParts(const FileManagerPage& page) : page_(page) {}

    const QString& title() const;
    CenterArea* centerArea() const;
    ResizableSidebar* leftSidebar() const;
    ResizableSidebar* rightSidebar() const;
    // What a screen reader is told after undo, redo or reopen when the focus cannot show the
    // change.
    AccessibleAnnouncer* historyAnnouncer() const;

private:
    const FileManagerPage& page_;
};
