#include "presentation/widgets/sidebar/sidebar_panel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "presentation/theme/color_bar.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/sidebar/sidebar_icon_button.h"
#include "presentation/widgets/sidebar/sidebar_item_label.h"

namespace {

constexpr int kListMargin = 8;
constexpr int kRowSpacing = 8;
constexpr qreal kRowRadius = 12;
constexpr int kSmallIcon = 18;
constexpr int kSmallButton = 28;
constexpr int kHandleIcon = 24;
constexpr int kTitleLineHeight = 28;
constexpr int kSubtitleLineHeight = 16;
constexpr int kIndicatorHeight = 2;

QString subtitleOf(const SidebarItem& item) {
    return QStringLiteral("type: ") + SidebarSectionTypeLabel::title(item.type) +
           QStringLiteral(" / id: ") + item.id.right(4);
}

// One line of text, elided when the row is narrow. Lighter than a QLabel, which matters in long
// lists; mouse events pass on to the row.
class TextLine : public QWidget {
public:
    TextLine(const QFont& font, ColorRole role, int height, QWidget* parent,
             Qt::TextElideMode elide = Qt::ElideRight)
        : QWidget(parent), role_(role), elide_(elide) {
        setFont(font);
        setFixedHeight(height);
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

    // The inline editor takes this line's place, at exactly its size, so a row keeps its height
    // while it is being edited.
    void hostEditor(QWidget* editor) {
        editor_ = editor;
        editor->setParent(this);
        editor->setGeometry(rect());
        editor->show();
        update();
    }

    void releaseEditor(QWidget* keeper) {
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

// What a row asks of the list that holds it.
class RowHost {
public:
    virtual ~RowHost() = default;
    virtual void beginEdit(const QString& id) = 0;
    virtual void remove(const QString& id) = 0;
    virtual void pressRow(QWidget* row, QPointF global) = 0;
    virtual void moveRow(QWidget* row, QPointF global) = 0;
    virtual void releaseRow(QWidget* row, QPointF global) = 0;
};

// The card of one panel. It stays the same widget for as long as its id is in the list.
class PanelRow : public QWidget {
public:
    PanelRow(QString id, RowHost& host, const QPixmap& handlePixmap, QWidget* parent)
        : QWidget(parent), id_(std::move(id)), host_(host) {
        setObjectName(QStringLiteral("panelRow"));
        setProperty("panelId", id_);
        setAttribute(Qt::WA_Hover, false);

        title_ = new TextLine(Theme::titleSmall(), ColorRole::onSurface, kTitleLineHeight, this);
        title_->setObjectName(QStringLiteral("panelTitle"));
        // Elided in the middle, so the id digits at its end stay readable in a narrow sidebar.
        subtitle_ = new TextLine(Theme::bodySmall(), ColorRole::onSurfaceVariant,
                                 kSubtitleLineHeight, this, Qt::ElideMiddle);
        subtitle_->setObjectName(QStringLiteral("panelSubtitle"));

        auto* edit = new SidebarIconButton(QStringLiteral("edit"), QStringLiteral("リネーム"),
                                           kSmallIcon, kSmallButton, this);
        edit->setObjectName(QStringLiteral("editButton"));
        QObject::connect(edit, &QToolButton::clicked, this, [this]() { host_.beginEdit(id_); });
        auto* remove = new SidebarIconButton(QStringLiteral("close"), QStringLiteral("削除"),
                                             kSmallIcon, kSmallButton, this);
        remove->setObjectName(QStringLiteral("deleteButton"));
        QObject::connect(remove, &QToolButton::clicked, this, [this]() { host_.remove(id_); });
        auto* handle = new QLabel(this);
        handle->setObjectName(QStringLiteral("dragHandle"));
        handle->setPixmap(handlePixmap);
        handle->setFixedSize(kHandleIcon, kHandleIcon);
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

    const QString& id() const { return id_; }
    const QString& label() const { return title_->text(); }
    bool holdsEditor() const { return editor_ != nullptr; }

    void update(const SidebarItemPtr& item, const QString& label) {
        if (item == item_ && label == title_->text()) {
            return;
        }
        item_ = item;
        title_->setText(label);
        subtitle_->setText(subtitleOf(*item));
        setAccessibleName(label);
    }

    void showEditor(QLineEdit* editor) {
        editor_ = editor;
        title_->hostEditor(editor);
    }

    // Gives the editor back to `keeper`, which holds it between edits.
    void hideEditor(QWidget* keeper) {
        if (!editor_) {
            return;
        }
        editor_ = nullptr;
        title_->releaseEditor(keeper);
    }

    void setLifted(bool lifted) {
        if (lifted == lifted_) {
            return;
        }
        lifted_ = lifted;
        QWidget::update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Theme::color(lifted_ ? ColorRole::surfaceContainerHigh
                                              : ColorRole::surfaceContainerLow));
        if (lifted_) {
            painter.setPen(QPen(Theme::color(ColorRole::primary), 1));
        } else {
            painter.setPen(Qt::NoPen);
        }
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRowRadius,
                                kRowRadius);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        host_.pressRow(this, event->globalPosition());
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() & Qt::LeftButton) {
            host_.moveRow(this, event->globalPosition());
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            host_.releaseRow(this, event->globalPosition());
        }
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            host_.beginEdit(id_);
        }
    }

private:
    QString id_;
    RowHost& host_;
    SidebarItemPtr item_;
    TextLine* title_ = nullptr;
    TextLine* subtitle_ = nullptr;
    QLineEdit* editor_ = nullptr;
    bool lifted_ = false;

public:
    // Marks rows seen by the current sync, so the ones left unmarked are the removed panels.
    quint64 generation = 0;
};

// Stacks its widgets top to bottom at their preferred heights, in an order that is set as a
// whole: reordering n rows costs O(n), not one removal and insertion per moved row.
class ColumnLayout : public QLayout {
public:
    ColumnLayout(QWidget* parent, int spacing) : QLayout(parent), spacing_(spacing) {}
    ~ColumnLayout() override {
        while (QLayoutItem* item = ColumnLayout::takeAt(0)) {
            delete item;
        }
    }

    void addItem(QLayoutItem* item) override {
        items_.append(item);
        invalidate();
    }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override {
        if (index < 0 || index >= items_.size()) {
            return nullptr;
        }
        QLayoutItem* item = items_.takeAt(index);
        invalidate();
        return item;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override { return stackedSize(); }
    QSize minimumSize() const override { return stackedSize(); }

    void invalidate() override {
        cachedSize_.reset();
        QLayout::invalidate();
    }

    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        const QRect area = rect.marginsRemoved(contentsMargins());
        int y = area.top();
        for (QLayoutItem* item : std::as_const(items_)) {
            if (item->isEmpty()) {
                continue;
            }
            const int height = item->sizeHint().height();
            item->setGeometry(QRect(area.left(), y, area.width(), height));
            y += height + spacing_;
        }
    }

    // Puts the given widgets, all already in this layout, in this order; items of widgets not
    // named are dropped.
    void setOrder(const std::vector<QWidget*>& order) {
        const bool same =
            std::equal(order.begin(), order.end(), items_.begin(), items_.end(),
                       [](QWidget* w, QLayoutItem* item) { return item->widget() == w; });
        if (same) {
            return;
        }
        QHash<QWidget*, QLayoutItem*> byWidget;
        byWidget.reserve(items_.size());
        for (QLayoutItem* item : std::as_const(items_)) {
            byWidget.insert(item->widget(), item);
        }
        QList<QLayoutItem*> next;
        next.reserve(static_cast<qsizetype>(order.size()));
        for (QWidget* widget : order) {
            if (QLayoutItem* item = byWidget.take(widget)) {
                next.append(item);
            }
        }
        qDeleteAll(byWidget);
        items_ = std::move(next);
        invalidate();
    }

    int spacingBetweenRows() const { return spacing_; }

private:
    QSize stackedSize() const {
        if (cachedSize_) {
            return *cachedSize_;
        }
        int width = 0;
        int height = 0;
        int visible = 0;
        for (QLayoutItem* item : items_) {
            if (item->isEmpty()) {
                continue;
            }
            width = std::max(width, item->minimumSize().width());
            height += item->sizeHint().height();
            ++visible;
        }
        height += spacing_ * std::max(0, visible - 1);
        const QMargins m = contentsMargins();
        cachedSize_ = QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
        return *cachedSize_;
    }

    QList<QLayoutItem*> items_;
    int spacing_;
    mutable std::optional<QSize> cachedSize_;
};

const std::vector<SidebarItemPtr>& itemsOf(const SidebarPanelConfig& config) {
    static const std::vector<SidebarItemPtr> empty;
    return config.items ? *config.items : empty;
}

qsizetype indexOfId(const std::vector<SidebarItemPtr>& items, const QString& id) {
    const auto found = std::find_if(items.begin(), items.end(), [&id](const SidebarItemPtr& item) {
        return item && item->id == id;
    });
    return found == items.end() ? -1 : static_cast<qsizetype>(found - items.begin());
}

}  // namespace

// The screen state of one panel list: the inline edit with its editor, which is made once and
// reused by every edit, the rows keyed by id, and a row drag in progress.
class SidebarPanel::State : public QObject, public RowHost {
public:
    explicit State(SidebarPanel& panel) : panel_(panel) {
        auto* outer = new QVBoxLayout(&panel);
        outer->setContentsMargins(0, 0, 0, 0);
        scroll_ = new QScrollArea(&panel);
        scroll_->setObjectName(QStringLiteral("panelScrollArea"));
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setWidgetResizable(true);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Qt's own scroll bar menu runs a nested event loop and speaks English; the list has none.
        scroll_->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
        scroll_->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
        scroll_->viewport()->setAutoFillBackground(false);
        content_ = new QWidget;
        content_->setObjectName(QStringLiteral("panelContent"));
        content_->setAutoFillBackground(false);
        column_ = new ColumnLayout(content_, kRowSpacing);
        column_->setContentsMargins(kListMargin, kListMargin, kListMargin, kListMargin);
        scroll_->setWidget(content_);
        outer->addWidget(scroll_);

        indicator_ = new ColorBar(ColorRole::primary, content_);
        indicator_->setObjectName(QStringLiteral("dropIndicator"));
        indicator_->hide();

        handlePixmap_ = Theme::icon(QStringLiteral("drag_handle"))
                            .pixmap(QSize(kHandleIcon, kHandleIcon), panel.devicePixelRatioF());

        editor_ = new QLineEdit(&panel);
        editor_->setObjectName(QStringLiteral("titleEditor"));
        editor_->hide();
        editor_->setPlaceholderText(SidebarPanel::editorHint());
        editor_->setAccessibleName(SidebarPanel::editorHint());
        editor_->setFont(Theme::bodyMedium());
        // Titles have no length limit; Qt's default would cut a long paste at 32,767 characters.
        editor_->setMaxLength(std::numeric_limits<int>::max());
        editor_->setStyleSheet(
            QStringLiteral("QLineEdit { background: transparent; color: %1; border: 1px solid %2;"
                           " border-radius: 4px; padding: 0 8px; min-height: 0px;"
                           " selection-background-color: %3; selection-color: %4; }"
                           "QLineEdit:focus { border: 2px solid %3; padding: 0 7px; }")
                .arg(Theme::css(ColorRole::onSurface), Theme::css(ColorRole::outline),
                     Theme::css(ColorRole::primary), Theme::css(ColorRole::onPrimary)));
        // The key listener around the field: it looks at every key, consumes none.
        editor_->installEventFilter(this);
        connect(editor_, &QLineEdit::returnPressed, this, [this]() { commitEdit(); });
        // Enter gives returnPressed and then editingFinished; the second finds no edit. Qt also
        // signals editingFinished when the field loses focus: that ends no edit here, so that
        // switching windows or closing the window does not rename. A press elsewhere commits
        // through the event filter instead.
        connect(editor_, &QLineEdit::editingFinished, this, [this]() {
            if (editor_->hasFocus()) {
                commitEdit();
            }
        });
    }

    ~State() override {
        qApp->removeEventFilter(this);
        editor_->removeEventFilter(this);
        editor_->disconnect(this);
        endDrag();
        delete editor_;
    }

    State(const State&) = delete;
    State& operator=(const State&) = delete;

    std::optional<QString> editingId;

    void sync() {
        const std::vector<SidebarItemPtr>& items = itemsOf(panel_.config_);
        const std::vector<QString> labels = SidebarItemLabel::buildAll(items);
        ++generation_;
        std::vector<QWidget*> order;
        order.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const SidebarItemPtr& item = items[i];
            if (!item) {
                continue;
            }
            PanelRow*& row = rows_[item->id];
            if (!row) {
                row = new PanelRow(item->id, *this, handlePixmap_, content_);
                column_->addWidget(row);
            } else if (row->generation == generation_) {
                continue;  // a second record with the same id: the first one has the row
            }
            row->generation = generation_;
            row->update(item, labels[i]);
            order.push_back(row);
        }
        // Every row left unmarked belongs to a removed panel; none when the counts agree.
        if (order.size() != static_cast<std::size_t>(rows_.size())) {
            removeUnseenRows();
        }
        column_->setOrder(order);
        order_.assign(order.begin(), order.end());
        if (editingId && !rows_.contains(*editingId)) {
            cancelEdit();
        }
    }

    void beginEdit(const QString& id) override {
        const std::vector<SidebarItemPtr>& items = itemsOf(panel_.config_);
        const qsizetype index = indexOfId(items, id);
        PanelRow* row = rows_.value(id);
        if (index < 0 || !row) {
            return;
        }
        // An edit on another row ends without a rename.
        endEdit();
        const SidebarItem& item = *items[static_cast<std::size_t>(index)];
        editingId = id;
        editor_->setText(item.title.value_or(QString()));
        editor_->selectAll();
        row->showEditor(editor_);
        qApp->installEventFilter(this);
        QTimer::singleShot(0, editor_, [this, id]() {
            if (editingId == id) {
                editor_->setFocus(Qt::OtherFocusReason);
            }
        });
    }

    void commitEdit() {
        if (!editingId) {
            return;
        }
        const QString id = *editingId;
        const QString text = editor_->text();
        // Cleared before the callback: focus leaving the editor would otherwise commit again.
        endEdit();
        if (auto onRename = panel_.config_.onRename) {
            onRename(id, text);
        }
    }

    void cancelEdit() { endEdit(); }

    void remove(const QString& id) override {
        if (auto onRemove = panel_.config_.onRemove) {
            onRemove(id);
        }
    }

    void pressRow(QWidget* row, QPointF global) override {
        endDrag();
        dragRow_ = static_cast<PanelRow*>(row);
        pressGlobal_ = global;
    }

    void moveRow(QWidget* widget, QPointF global) override {
        auto* row = static_cast<PanelRow*>(widget);
        if (!row || dragRow_.data() != row) {
            return;
        }
        if (!dragging_) {
            if ((global - pressGlobal_).manhattanLength() < QApplication::startDragDistance()) {
                return;
            }
            dragging_ = true;
            row->setLifted(true);
        }
        autoScroll(global);
        showIndicator(dropIndexAt(global));
    }

    void releaseRow(QWidget* widget, QPointF global) override {
        auto* row = static_cast<PanelRow*>(widget);
        if (!row || dragRow_.data() != row) {
            return;
        }
        const bool dropped = dragging_;
        const qsizetype dropIndex = dropIndexAt(global);
        const QString id = row->id();
        endDrag();
        if (dropped) {
            moveTo(indexOfId(itemsOf(panel_.config_), id), dropIndex);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == editor_ && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
                cancelEdit();
            }
            return false;
        }
        // A press on a widget that takes focus by click moves the focus before any event filter
        // sees the press: the focus leaving by mouse is that press.
        if (watched == editor_ && event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
            commitEdit();
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress && editingId && editor_->hasFocus()) {
            // The window sees the press before the widget under the pointer; only a widget
            // tells where it landed.
            const auto* target = qobject_cast<QWidget*>(watched);
            if (target && target != editor_ && !editor_->isAncestorOf(target)) {
                commitEdit();
            }
        }
        return false;
    }

private:
    void endEdit() {
        if (!editingId) {
            return;
        }
        const QString id = *editingId;
        editingId.reset();
        qApp->removeEventFilter(this);
        if (PanelRow* row = rows_.value(id)) {
            row->hideEditor(&panel_);
        } else {
            editor_->hide();
            editor_->setParent(&panel_);
        }
    }

    void removeUnseenRows() {
        for (auto it = rows_.begin(); it != rows_.end();) {
            PanelRow* row = it.value();
            if (row->generation == generation_) {
                ++it;
                continue;
            }
            if (dragRow_ == row) {
                endDrag();
            }
            if (row->holdsEditor()) {
                endEdit();
            }
            row->hide();
            // Later, because the removal may have been asked from one of the row's own buttons.
            row->deleteLater();
            it = rows_.erase(it);
        }
    }

    // The drop position counted in the list before the dragged row is taken out: 0 .. n.
    qsizetype dropIndexAt(QPointF global) const {
        const qreal y = content_->mapFromGlobal(global).y();
        const auto after = std::partition_point(order_.begin(), order_.end(), [y](QWidget* row) {
            return row->geometry().center().y() < y;
        });
        return static_cast<qsizetype>(after - order_.begin());
    }

    void showIndicator(qsizetype index) {
        if (order_.empty()) {
            return;
        }
        const auto n = static_cast<qsizetype>(order_.size());
        const int half = column_->spacingBetweenRows() / 2;
        int y = 0;
        if (index <= 0) {
            y = order_.front()->geometry().top() - half;
        } else if (index >= n) {
            y = order_.back()->geometry().bottom() + 1 + half;
        } else {
            const QRect above = order_[static_cast<std::size_t>(index - 1)]->geometry();
            y = above.bottom() + 1 + half;
        }
        indicator_->setGeometry(kListMargin, y - kIndicatorHeight / 2,
                                content_->width() - 2 * kListMargin, kIndicatorHeight);
        indicator_->setProperty("dropIndex", index);
        indicator_->raise();
        indicator_->show();
    }

    void autoScroll(QPointF global) {
        QWidget* viewport = scroll_->viewport();
        const int y = qRound(viewport->mapFromGlobal(global).y());
        int step = 0;
        if (y < 0) {
            step = y;
        } else if (y > viewport->height()) {
            step = y - viewport->height();
        }
        if (step != 0) {
            QScrollBar* bar = scroll_->verticalScrollBar();
            bar->setValue(bar->value() + step);
        }
    }

    void endDrag() {
        if (PanelRow* row = dragRow_.data()) {
            row->setLifted(false);
        }
        dragRow_ = nullptr;
        dragging_ = false;
        indicator_->hide();
    }

    // Indices that do not fit never reach the command, which would fail on them.
    void moveTo(qsizetype oldIndex, qsizetype dropIndex) {
        const auto n = static_cast<qsizetype>(itemsOf(panel_.config_).size());
        if (oldIndex < 0 || oldIndex >= n || dropIndex < 0 || dropIndex > n) {
            return;
        }
        const qsizetype newIndex = dropIndex > oldIndex ? dropIndex - 1 : dropIndex;
        if (auto onMove = panel_.config_.onMove) {
            onMove(oldIndex, newIndex);
        }
    }

    SidebarPanel& panel_;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    ColumnLayout* column_ = nullptr;
    QWidget* indicator_ = nullptr;
    QLineEdit* editor_ = nullptr;
    QPixmap handlePixmap_;
    QHash<QString, PanelRow*> rows_;
    std::vector<QWidget*> order_;
    quint64 generation_ = 0;
    QPointer<PanelRow> dragRow_;
    QPointF pressGlobal_;
    bool dragging_ = false;
};

SidebarPanel::SidebarPanel(QWidget* parent)
    : QWidget(parent), state_(std::make_unique<State>(*this)) {
    setObjectName(QStringLiteral("sidebarPanel"));
}

SidebarPanel::~SidebarPanel() {
    // The state goes first, while the rows and the editor it refers to still exist.
    state_.reset();
}

void SidebarPanel::setConfig(SidebarPanelConfig config) {
    config_ = std::move(config);
    state_->sync();
}

void SidebarPanel::setItems(SidebarItemList items) {
    config_.items = std::move(items);
    state_->sync();
}

std::optional<QString> SidebarPanel::editingId() const {
    return state_->editingId;
}

QString SidebarPanel::editorHint() {
    return QStringLiteral("タイトル（空で自動名に戻す）");
}
