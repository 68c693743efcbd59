/*
 * Draws one panel's card and turns the user's input on it into signals. The constructor sets a
 * title line over a subtitle line, beside two buttons and a grip; setItem fills the texts, and
 * showEditor and hideEditor lend the title's place to an editor. Presses, movements and releases
 * of the left button leave as drag signals, while the lifted look comes back in through setLifted.
 * F2, a double click and the edit button all end in editRequested.
 */
#include "presentation/widgets/sidebar/panel_row.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "presentation/theme/theme.h"
#include "presentation/widgets/sidebar/sidebar_icon_button.h"
#include "presentation/widgets/sidebar/sidebar_measures.h"
#include "presentation/widgets/sidebar/sidebar_texts.h"

namespace {

constexpr int kSmallIcon = 18;
constexpr int kSmallButton = 28;
constexpr int kTitleLineHeight = 28;
constexpr int kSubtitleLineHeight = 16;

QString subtitleOf(const SidebarItem& item) {
    return SidebarTexts::subtitle(SidebarSectionTypeLabel::title(item.type), item.id);
}

// F2 is the window's key too (rename the active tab), so the row claims it before the window's
// shortcut while it has the focus; its other keys are the panel list's actions.
bool isRenameKey(const QKeyEvent& key) {
    // The keypad flag does not count, but Shift, Ctrl, Alt or Meta with F2 is another key.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier && key.key() == Qt::Key_F2;
}

}  // namespace

// One line of text, elided when the row is narrow. Lighter than a QLabel, which matters in long
// lists; mouse events pass on to the row.
class PanelRow::TextLine : public QWidget {
public:
    TextLine(const QFont& font, ColorRole role, int height, QWidget* parent,
             Qt::TextElideMode elide = Qt::ElideRight)
        : QWidget(parent), role_(role), elide_(elide) {
        setFont(font);
        setFixedHeight(height);
        // Ignored keeps the text's length out of the row's width: the line takes what the layout
        // leaves, and paintEvent elides to that.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    void setText(const QString& text) {
        if (text == text_) {
            return;
        }
        text_ = text;
        setAccessibleName(text);
        update();
    }
    const QString& text() const { return text_; }

    void hostEditor(QWidget* editor) {
        editor_ = editor;
        // setParent hides a widget, so show() has to come after it. While the editor is here,
        // paintEvent draws no text behind it.
        editor->setParent(this);
        editor->setGeometry(rect());
        editor->show();
        update();
    }

    void releaseEditor(QWidget* keeper) {
        // Needs a hosted editor, which PanelRow::hideEditor checks. The member is cleared before
        // the hide, so code that runs when the editor loses its focus finds the line already
        // without it.
        QWidget* editor = editor_;
        editor_ = nullptr;
        editor->hide();
        editor->setParent(keeper);
        update();
    }

    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text_), height()}; }
    QSize minimumSizeHint() const override { return {0, height()}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (editor_) {
            editor_->setGeometry(rect());
        }
    }

    void paintEvent(QPaintEvent*) override {
        if (editor_) {
            return;
        }
        QPainter painter(this);
        painter.setPen(Theme::color(role_));
        const QString shown = fontMetrics().elidedText(text_, elide_, width());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    ColorRole role_;
    Qt::TextElideMode elide_;
    QString text_;
    QWidget* editor_ = nullptr;
};

PanelRow::PanelRow(QString id, const QPixmap& handlePixmap, QWidget* parent)
    : QWidget(parent), id_(std::move(id)) {
    setObjectName(QStringLiteral("panelRow"));
    setAttribute(Qt::WA_Hover, false);
    // The row's keys stand for its buttons, which a pointer or an assistive tool presses.
    setFocusPolicy(Qt::TabFocus);

    title_ = new TextLine(Theme::titleSmall(), ColorRole::onSurface, kTitleLineHeight, this);
    title_->setObjectName(QStringLiteral("panelTitle"));
    // Elided in the middle, so the id digits at its end stay readable in a narrow sidebar.
    subtitle_ = new TextLine(Theme::bodySmall(), ColorRole::onSurfaceVariant, kSubtitleLineHeight,
                             this, Qt::ElideMiddle);
    subtitle_->setObjectName(QStringLiteral("panelSubtitle"));

    auto* edit = new SidebarIconButton(QStringLiteral("edit"), SidebarTexts::rename(), kSmallIcon,
                                       kSmallButton, this);
    edit->setObjectName(QStringLiteral("editButton"));
    edit->setFocusPolicy(Qt::NoFocus);
    connect(edit, &QToolButton::clicked, this, &PanelRow::editRequested);
    auto* remove = new SidebarIconButton(QStringLiteral("close"), SidebarTexts::remove(),
                                         kSmallIcon, kSmallButton, this);
    remove->setObjectName(QStringLiteral("deleteButton"));
    remove->setFocusPolicy(Qt::NoFocus);
    connect(remove, &QToolButton::clicked, this, &PanelRow::removeRequested);
    // The label handles no mouse events, so they pass on to the row: a drag starts from the grip
    // just as it does from the texts.
    auto* handle = new QLabel(this);
    handle->setObjectName(QStringLiteral("dragHandle"));
    handle->setPixmap(handlePixmap);
    handle->setFixedSize(SidebarMeasures::kGripIcon, SidebarMeasures::kGripIcon);
    handle->setCursor(Qt::OpenHandCursor);

    auto* textColumn = new QVBoxLayout;
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(0);
    textColumn->addWidget(title_);
    textColumn->addWidget(subtitle_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(0);
    row->addLayout(textColumn, 1);
    row->addWidget(edit);
    row->addWidget(remove);
    row->addSpacing(4);
    row->addWidget(handle);
}

const QString& PanelRow::label() const {
    return title_->text();
}

void PanelRow::setItem(const SidebarItemPtr& item, const QString& label) {
    // Both are compared because the label can change while the record stays the same. Past this
    // check the record is dereferenced, so it must not be null.
    if (item == item_ && label == title_->text()) {
        return;
    }
    item_ = item;
    title_->setText(label);
    subtitle_->setText(subtitleOf(*item));
    setAccessibleName(label);
    setAccessibleDescription(subtitle_->text());
}

// The editor becomes a child of the title line, so deleting the row deletes it too; hideEditor has
// to run first if it is to live on. The row's own pointer decides who gets F2, the title's pointer
// the painting and the size.
void PanelRow::showEditor(QWidget* editor) {
    editor_ = editor;
    title_->hostEditor(editor);
}

void PanelRow::hideEditor(QWidget* keeper) {
    if (!editor_) {
        return;
    }
    editor_ = nullptr;
    title_->releaseEditor(keeper);
}

void PanelRow::setLifted(bool lifted) {
    if (lifted == lifted_) {
        return;
    }
    lifted_ = lifted;
    update();
}

bool PanelRow::event(QEvent* event) {
    // F2 is the row's while it has the focus, before the window's F2; while its editor is open,
    // the keys are the editor's.
    if (event->type() == QEvent::ShortcutOverride && !editor_ &&
        isRenameKey(*static_cast<QKeyEvent*>(event))) {
        // Accepting makes Qt deliver F2 as an ordinary key press instead of firing a shortcut;
        // keyPressEvent then emits the request, once.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void PanelRow::keyPressEvent(QKeyEvent* event) {
    // A key that the editor leaves unhandled climbs to the row, so the check keeps F2 from asking
    // for a rename that is already open.
    if (!editor_ && isRenameKey(*event)) {
        emit editRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PanelRow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    emit focusEntered(event->reason());
}

void PanelRow::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    emit focusLeft();
}

void PanelRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(
        Theme::color(lifted_ ? ColorRole::surfaceContainerHigh : ColorRole::surfaceContainerLow));
    if (lifted_) {
        painter.setPen(QPen(Theme::color(ColorRole::primary), 1));
    } else {
        painter.setPen(Qt::NoPen);
    }
    // The pen is centered on the path, so half a pixel of inset keeps the outline whole: in a row
    // 200 wide the path runs from 0.5 to 199.5 and the stroke fills the outermost pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                            SidebarMeasures::kRowRadius, SidebarMeasures::kRowRadius);
}

void PanelRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The event stays accepted, as the base class is not called, so Qt sends the movements and the
    // release to this row even when the pointer has left it.
    emit dragPressed(event->globalPosition());
}

void PanelRow::mouseMoveEvent(QMouseEvent* event) {
    // buttons() holds what is down during a movement; button() names no button there.
    if (event->buttons() & Qt::LeftButton) {
        emit dragMoved(event->globalPosition());
    }
}

void PanelRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit dragReleased(event->globalPosition());
    }
}

// Qt sends the second press as a double click, so it emits no dragPressed. Its release still emits
// dragReleased, which PanelReorderDrag::release ignores because the first release has cleared its
// row.
void PanelRow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit editRequested();
    }
}
