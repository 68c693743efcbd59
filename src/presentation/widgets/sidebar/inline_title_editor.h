// The inline rename of a panel list: one text field, made once and lent to the row being edited,
// with the rules for when an edit commits (Enter, a press elsewhere) and when it is dropped.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QLineEdit;
class PanelRow;
class QWidget;

// At most one edit at a time. Between edits the field lives hidden in `keeper`. While an edit is
// open it watches the whole application, because a press anywhere outside the field commits it.
class InlineTitleEditor : public QObject {
    Q_OBJECT
public:
    explicit InlineTitleEditor(QWidget* keeper);
    ~InlineTitleEditor() override;
    InlineTitleEditor(const InlineTitleEditor&) = delete;
    InlineTitleEditor& operator=(const InlineTitleEditor&) = delete;

    // Opens the field on `row` with the stored title (empty for an automatic label), all of it
    // selected; an edit open on another row ends without a rename.
    void begin(PanelRow* row, const QString& storedTitle);
    void commit();
    void cancel();

    const std::optional<QString>& editingId() const { return editingId_; }

signals:
    // The field's text as typed; the rename command trims it.
    void committed(const QString& id, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void end();

    QWidget* const keeper_;
    QPointer<QLineEdit> field_;
    QPointer<PanelRow> row_;
    std::optional<QString> editingId_;
};
