#include "presentation/accessibility/text_field_accessibility.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

namespace {

// Qt 6.4's interface for a QLineEdit answers every question about text attributes with an empty
// run at the asked offset. Orca reads a line as runs of one language each, so it drops the run
// that never covers the last character and reads "Tab 2" as "Tab ". A field's text has one set of
// attributes from its first character to its last, and this interface says so; the rest is what
// Qt's own interface answers, with every offset and range a tool sends checked, so that a request
// out of range answers with nothing and changes nothing.
class TextFieldAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit TextFieldAccessible(QLineEdit* field)
        : QAccessibleWidget(field, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !field()->isReadOnly();
        state.readOnly = field()->isReadOnly();
        state.selectableText = true;
        state.passwordEdit = field()->echoMode() != QLineEdit::Normal;
        return state;
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) {
            return shown();
        }
        return QAccessibleWidget::text(type);
    }

    void setText(QAccessible::Text type, const QString& text) override {
        if (type != QAccessible::Value) {
            QAccessibleWidget::setText(type, text);
            return;
        }
        replaceAll(text);
    }

    // ---- text

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && field()->hasSelectedText()) {
            *startOffset = field()->selectionStart();
            *endOffset = field()->selectionEnd();
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            field()->deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0 || !isRange(startOffset, endOffset)) {
            return;
        }
        field()->setSelection(startOffset, endOffset - startOffset);
    }

    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override {
        if (isOffset(position)) {
            field()->setCursorPosition(position);
        }
    }

    QString text(int startOffset, int endOffset) const override {
        if (endOffset == -1) {
            endOffset = characterCount();
        }
        if (!isRange(startOffset, endOffset)) {
            return {};
        }
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }

    // Measured from the cursor's rectangle, which knows the field's frame, margins and scrolling.
    QRect characterRect(int offset) const override {
        const QString text = shown();
        if (offset < 0 || offset >= text.size()) {
            return {};
        }
        const QFontMetrics metrics = field()->fontMetrics();
        const QRect cursor = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = cursor.x() + metrics.horizontalAdvance(text.left(offset)) -
                      metrics.horizontalAdvance(text.left(field()->cursorPosition()));
        const QRect local(x, cursor.y(), metrics.horizontalAdvance(text.mid(offset, 1)),
                          cursor.height());
        return QRect(field()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = field()->mapFromGlobal(point);
        if (!field()->rect().contains(local)) {
            return -1;
        }
        return field()->cursorPositionAt(local);
    }

    void scrollToSubstring(int startIndex, int endIndex) override {
        if (!isRange(startIndex, endIndex)) {
            return;
        }
        field()->setCursorPosition(endIndex);
        field()->setCursorPosition(startIndex);
    }

    // One run over the whole text.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        if (!isOffset(offset)) {
            *startOffset = *endOffset = -1;
            return {};
        }
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // ---- editable text

    void deleteText(int startOffset, int endOffset) override {
        if (isRange(startOffset, endOffset)) {
            const QString text = field()->text();
            replaceAll(text.left(startOffset) + text.mid(endOffset));
        }
    }
    void insertText(int offset, const QString& text) override {
        if (isOffset(offset)) {
            const QString now = field()->text();
            replaceAll(now.left(offset) + text + now.mid(offset));
        }
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (isRange(startOffset, endOffset)) {
            const QString now = field()->text();
            replaceAll(now.left(startOffset) + text + now.mid(endOffset));
        }
    }

private:
    QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }

    // What the field shows: its text, or the mask over a password.
    QString shown() const {
        return field()->echoMode() == QLineEdit::Normal ? field()->text() : field()->displayText();
    }

    bool isOffset(int offset) const { return offset >= 0 && offset <= characterCount(); }
    bool isRange(int start, int end) const {
        return start >= 0 && start <= end && end <= characterCount();
    }

    // A tool types as a user does: not into a read-only field, nor past the field's validator,
    // nor into a field that takes no input (hidden, or disabled below an open dialog).
    void replaceAll(const QString& text) {
        if (field()->isReadOnly() || !field()->isEnabled() || !field()->isVisible()) {
            return;
        }
        QString candidate = text;
        int position = 0;
        if (const QValidator* validator = field()->validator();
            validator && validator->validate(candidate, position) != QValidator::Acceptable) {
            return;
        }
        field()->setText(candidate);
    }
};

QAccessibleInterface* textFieldFactory(const QString&, QObject* object) {
    if (auto* field = qobject_cast<QLineEdit*>(object)) {
        return new TextFieldAccessible(field);
    }
    return nullptr;
}

}  // namespace

QAccessible::InterfaceFactory textFieldAccessibleFactory() {
    return textFieldFactory;
}
