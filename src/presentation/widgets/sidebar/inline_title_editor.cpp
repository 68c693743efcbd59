#include "presentation/widgets/sidebar/inline_title_editor.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <limits>

#include "presentation/theme/theme.h"
#include "presentation/widgets/sidebar/panel_row.h"
#include "presentation/widgets/sidebar/sidebar_texts.h"

InlineTitleEditor::InlineTitleEditor(QWidget* keeper)
    : QObject(keeper), keeper_(keeper), field_(new QLineEdit(keeper)) {
    field_->setObjectName(QStringLiteral("titleEditor"));
    field_->hide();
    field_->setPlaceholderText(SidebarTexts::titleHint());
    field_->setAccessibleName(SidebarTexts::titleHint());
    field_->setFont(Theme::bodyMedium());
    // Titles have no length limit; Qt's default would cut a long paste at 32,767 characters.
    field_->setMaxLength(std::numeric_limits<int>::max());
    // The key listener around the field: it looks at every key, consumes none.
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::returnPressed, this, [this]() { commit(); });
    // Enter gives returnPressed and then editingFinished; the second finds no edit. Qt also
    // signals editingFinished when the field loses focus: that ends no edit here, so that
    // switching windows or closing the window does not rename. A press elsewhere commits
    // through the event filter instead.
    connect(field_, &QLineEdit::editingFinished, this, [this]() {
        if (field_->hasFocus()) {
            commit();
        }
    });
}

InlineTitleEditor::~InlineTitleEditor() {
    qApp->removeEventFilter(this);
    // The field may sit in a row that goes with the list; wherever it is, it goes now, without
    // committing when its focus leaves.
    if (QLineEdit* field = field_.data()) {
        field->removeEventFilter(this);
        field->disconnect(this);
        delete field;
    }
}

void InlineTitleEditor::begin(PanelRow* row, const QString& storedTitle) {
    end();
    const QString id = row->id();
    editingId_ = id;
    row_ = row;
    field_->setText(storedTitle);
    field_->selectAll();
    row->showEditor(field_);
    qApp->installEventFilter(this);
    // After the next frame, as a field that is shown for the first time asks for it.
    QTimer::singleShot(0, field_, [this, id]() {
        if (editingId_ == id) {
            field_->setFocus(Qt::OtherFocusReason);
        }
    });
}

void InlineTitleEditor::commit() {
    if (!editingId_) {
        return;
    }
    const QString id = *editingId_;
    const QString text = field_->text();
    // Cleared before the signal: focus leaving the field would otherwise commit again.
    end();
    emit committed(id, text);
}

void InlineTitleEditor::cancel() {
    end();
}

void InlineTitleEditor::end() {
    if (!editingId_) {
        return;
    }
    editingId_.reset();
    qApp->removeEventFilter(this);
    const bool hadFocus = field_->hasFocus();
    if (PanelRow* row = row_.data()) {
        // The keyboard stays on the row: hiding the focused field would hand the focus to
        // whatever follows it in the window's Tab chain (on X11, the command bar).
        if (hadFocus) {
            row->setFocus(Qt::OtherFocusReason);
        }
        row->hideEditor(keeper_);
    } else {
        field_->hide();
        field_->setParent(keeper_);
    }
    row_ = nullptr;
}

bool InlineTitleEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
            cancel();
        }
        return false;
    }
    // A press on a widget that takes focus by click moves the focus before any event filter
    // sees the press: the focus leaving by mouse is that press.
    if (watched == field_ && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
        commit();
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && editingId_ && field_->hasFocus()) {
        // The window sees the press before the widget under the pointer; only a widget
        // tells where it landed.
        const auto* target = qobject_cast<QWidget*>(watched);
        if (target && target != field_ && !field_->isAncestorOf(target)) {
            commit();
        }
    }
    return false;
}
