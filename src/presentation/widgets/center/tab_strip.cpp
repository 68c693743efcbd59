#include "presentation/widgets/center/tab_strip.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

#include "domain/models/text_trimming.h"
#include "presentation/theme/material_dialog.h"
#include "presentation/theme/theme.h"

namespace {

enum class TabMenuAction { close, rename, saveWorkspace, duplicate };
enum class CloseDecision { saveAndClose, closeWithoutSave, cancel };

// The chip row sits inside the strip with this inset; the scroll bar lives in the bottom inset.
constexpr int kInsetX = 8;
constexpr int kInsetY = 4;
constexpr int kScrollBarHeight = 3;
// Inside a chip: padding, label, then (when the tab can close) a gap and the close target.
constexpr int kLabelPadding = 12;
constexpr int kCloseGap = 2;
constexpr int kCloseTarget = 24;
constexpr int kCloseIcon = 16;
constexpr int kCloseEndPadding = 6;
constexpr qreal kChipRadius = 8.0;
constexpr qreal kFocusRingWidth = 2.0;
// One notch of a mouse wheel scrolls this far.
constexpr int kWheelNotch = 120;
constexpr int kWheelStep = 48;

constexpr double kActiveAlpha = 0.25;
constexpr double kInactiveAlpha = 0.15;

template <typename F, typename... Args>
void call(const F& callback, Args&&... args) {
    if (callback) {
        callback(std::forward<Args>(args)...);
    }
}

struct ChipHooks {
    std::function<void(const TabModelPtr&)> pressed;
    std::function<void(const TabModelPtr&)> released;
    std::function<void(const TabModelPtr&)> doubleClicked;
    std::function<void(const TabModelPtr&, QPoint)> contextMenu;
    std::function<void(const TabModelPtr&)> closeClicked;
    std::function<void(const TabModelPtr&)> activated;
};

// One chip. It is reused for whichever tab comes into view, so every gesture reports the
// tab that the chip shows at that moment.
class TabChip : public QWidget {
public:
    TabChip(ChipHooks hooks, QWidget* parent)
        : QWidget(parent), hooks_(std::move(hooks)), close_(new QToolButton(this)) {
        setObjectName(QStringLiteral("tabChip"));
        setFocusPolicy(Qt::TabFocus);
        setFont(Theme::tabLabel());
        close_->setObjectName(QStringLiteral("tabChipClose"));
        close_->setProperty("chipClose", true);
        close_->setAccessibleName(QStringLiteral("タブを閉じる"));
        close_->setIcon(Theme::icon(QStringLiteral("close")));
        close_->setIconSize(QSize(kCloseIcon, kCloseIcon));
        close_->setFixedSize(kCloseTarget, kCloseTarget);
        close_->setFocusPolicy(Qt::NoFocus);
        close_->setCursor(Qt::PointingHandCursor);
        QObject::connect(close_, &QToolButton::clicked, this, [this]() {
            if (tab_) {
                call(hooks_.closeClicked, tab_);
            }
        });
    }

    const TabModelPtr& tab() const { return tab_; }

    void present(const TabModelPtr& tab, bool active, bool canClose, int labelWidth) {
        if (tab == tab_ && active == active_ && canClose == canClose_ &&
            labelWidth == labelWidth_) {
            return;
        }
        if (!tab_ || tab->id != tab_->id) {
            pressed_ = false;
        }
        tab_ = tab;
        active_ = active;
        canClose_ = canClose;
        labelWidth_ = labelWidth;
        setAccessibleName(tab->title);
        setProperty("active", active);
        close_->setVisible(canClose);
        close_->move(kLabelPadding + labelWidth + kCloseGap, (height() - kCloseTarget) / 2);
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        close_->move(kLabelPadding + labelWidth_ + kCloseGap, (height() - kCloseTarget) / 2);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The border is always there, transparent when inactive, so a chip keeps its size.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(
            QPen(active_ ? Theme::color(ColorRole::primary) : QColor(Qt::transparent), 1.0));
        painter.setBrush(active_
                             ? Theme::color(ColorRole::primary, kActiveAlpha)
                             : Theme::color(ColorRole::surfaceContainerHighest, kInactiveAlpha));
        painter.drawRoundedRect(box, kChipRadius, kChipRadius);
        if (hasFocus()) {
            const qreal inset = kFocusRingWidth / 2 + 1.0;
            painter.setPen(QPen(Theme::color(ColorRole::secondary), kFocusRingWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                                    kChipRadius - 1, kChipRadius - 1);
        }
        if (!tab_) {
            return;
        }
        painter.setPen(Theme::color(ColorRole::onSurface));
        painter.drawText(QRect(kLabelPadding, 0, labelWidth_, height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, tab_->title);
    }

    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (!tab_) {
            return;
        }
        if (event->button() == Qt::RightButton) {
            // Opens on the press, at the pointer, not on the release.
            call(hooks_.contextMenu, tab_, event->globalPosition().toPoint());
            return;
        }
        if (event->button() == Qt::LeftButton) {
            pressed_ = true;
            call(hooks_.pressed, tab_);
        }
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        event->accept();
        if (tab_ && event->button() == Qt::LeftButton) {
            call(hooks_.doubleClicked, tab_);
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        const bool wasPressed = std::exchange(pressed_, false);
        if (!tab_ || !wasPressed || event->button() != Qt::LeftButton) {
            return;
        }
        if (rect().contains(event->position().toPoint())) {
            call(hooks_.released, tab_);
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (!tab_) {
            QWidget::keyPressEvent(event);
            return;
        }
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                call(hooks_.activated, tab_);
                return;
            case Qt::Key_Menu:
                call(hooks_.contextMenu, tab_, mapToGlobal(rect().bottomLeft()));
                return;
            default:
                QWidget::keyPressEvent(event);
        }
    }

    void focusInEvent(QFocusEvent* event) override {
        update();
        QWidget::focusInEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override {
        update();
        QWidget::focusOutEvent(event);
    }

private:
    ChipHooks hooks_;
    QToolButton* close_;
    TabModelPtr tab_;
    bool active_ = false;
    bool canClose_ = false;
    bool pressed_ = false;
    int labelWidth_ = 0;
};

TabChip* asChip(QWidget* widget) {
    return static_cast<TabChip*>(widget);
}

// The menu opens at the pointer; near the window's right or bottom edge it opens to the other
// side of the pointer, and it never leaves the window.
QPoint menuPosition(const QWidget* window, QSize menuSize, QPoint pointer) {
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const auto place = [](int at, int size, int low, int high) {
        if (at + size > high) {
            at -= size;
        }
        return std::clamp(at, low, std::max(low, high - size));
    };
    return {place(pointer.x(), menuSize.width(), area.left(), area.left() + area.width()),
            place(pointer.y(), menuSize.height(), area.top(), area.top() + area.height())};
}

}  // namespace

TabStrip::TabStrip(TabStripCallbacks callbacks, QWidget* parent)
    : QWidget(parent),
      callbacks_(std::move(callbacks)),
      tabs_(makeSharedList<TabModel>({})),
      metrics_(Theme::tabLabel()),
      labelPrefix_(1, 0),
      viewport_(new QWidget(this)),
      scrollBar_(new QScrollBar(Qt::Horizontal, this)) {
    setObjectName(QStringLiteral("tabStrip"));
    setAccessibleName(QStringLiteral("タブ"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport_->setObjectName(QStringLiteral("tabStripViewport"));
    scrollBar_->setObjectName(QStringLiteral("tabStripScrollBar"));
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    // Qt's own scroll bar menu runs a nested event loop and speaks English; the strip has none.
    scrollBar_->setContextMenuPolicy(Qt::NoContextMenu);
    scrollBar_->setFixedHeight(kScrollBarHeight);
    scrollBar_->hide();
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this]() { layoutChips(); });

    tapTimer_.setSingleShot(true);
    connect(&tapTimer_, &QTimer::timeout, this, [this]() { firePendingTap(); });
}

TabStrip::~TabStrip() = default;

// ---- Showing the tabs -------------------------------------------------------------------

void TabStrip::setTabs(TabList tabs, const QString& activeTabId) {
    if (!tabs) {
        tabs = makeSharedList<TabModel>({});
    }
    const bool listChanged = tabs != tabs_;
    const bool activeChanged = activeTabId != activeTabId_;
    if (!listChanged && !activeChanged) {
        return;
    }
    TabList previous = std::exchange(tabs_, std::move(tabs));
    activeTabId_ = activeTabId;
    if (listChanged) {
        remeasure(previous);
    }
    {
        const QSignalBlocker blocker(scrollBar_);
        updateScrollRange();
        if (activeChanged) {
            scrollToIndex(indexOfActive());
        }
    }
    layoutChips();
}

int TabStrip::measureLabel(const QString& title) const {
    return static_cast<int>(std::ceil(metrics_.horizontalAdvance(title)));
}

// Commands replace, insert or remove records and share the rest, so the records that are the
// same pointers at both ends keep their widths; only the middle is measured again.
void TabStrip::remeasure(const TabList& previous) {
    const auto& before = *previous;
    const auto& after = *tabs_;
    size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) {
        ++head;
    }
    size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    std::vector<int> middle;
    middle.reserve(after.size() - head - tail);
    for (size_t i = head; i < after.size() - tail; ++i) {
        middle.push_back(measureLabel(after[i]->title));
    }
    const auto at = labelWidths_.begin() + static_cast<std::ptrdiff_t>(head);
    labelWidths_.erase(at, labelWidths_.end() - static_cast<std::ptrdiff_t>(tail));
    labelWidths_.insert(labelWidths_.begin() + static_cast<std::ptrdiff_t>(head), middle.begin(),
                        middle.end());
    labelPrefix_.resize(labelWidths_.size() + 1);
    for (size_t i = head; i < labelWidths_.size(); ++i) {
        labelPrefix_[i + 1] = labelPrefix_[i] + labelWidths_[i];
    }
}

int TabStrip::chrome() const {
    const bool canClose = tabs_->size() > 1;
    return canClose ? kLabelPadding + kCloseGap + kCloseTarget + kCloseEndPadding
                    : 2 * kLabelPadding;
}

qint64 TabStrip::chipLeft(qsizetype index) const {
    return labelPrefix_[static_cast<size_t>(index)] + index * (chrome() + kChipGap);
}

int TabStrip::chipWidth(qsizetype index) const {
    return labelWidths_[static_cast<size_t>(index)] + chrome();
}

qint64 TabStrip::contentWidth() const {
    const auto count = static_cast<qsizetype>(tabs_->size());
    return count == 0 ? 0 : chipLeft(count) - kChipGap;
}

// The last chip that starts at or before x.
qsizetype TabStrip::indexAt(qint64 x) const {
    qsizetype low = 0;
    qsizetype high = static_cast<qsizetype>(tabs_->size());
    while (high - low > 1) {
        const qsizetype mid = low + (high - low) / 2;
        if (chipLeft(mid) <= x) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return low;
}

// The active tab is nearly always in view or just added at the end, so look there before
// walking the whole list.
qsizetype TabStrip::indexOfActive() const {
    const auto& tabs = *tabs_;
    const auto count = static_cast<qsizetype>(tabs.size());
    if (count == 0) {
        return -1;
    }
    if (tabs.back()->id == activeTabId_) {
        return count - 1;
    }
    for (QWidget* widget : visibleChips_) {
        const TabModelPtr& tab = asChip(widget)->tab();
        if (tab && tab->id == activeTabId_) {
            const qsizetype at = indexAt(widget->x() + scrollBar_->value());
            if (at < count && tabs[static_cast<size_t>(at)] == tab) {
                return at;
            }
        }
    }
    const auto found = std::find_if(tabs.begin(), tabs.end(), [this](const TabModelPtr& tab) {
        return tab->id == activeTabId_;
    });
    return found == tabs.end() ? -1 : static_cast<qsizetype>(found - tabs.begin());
}

void TabStrip::updateScrollRange() {
    const int view = viewport_->width();
    const qint64 overflow = std::max<qint64>(0, contentWidth() - view);
    scrollBar_->setRange(0, static_cast<int>(std::min<qint64>(overflow, INT_MAX)));
    scrollBar_->setPageStep(std::max(1, view));
    scrollBar_->setSingleStep(kWheelStep);
    scrollBar_->setVisible(overflow > 0);
}

void TabStrip::scrollToIndex(qsizetype index) {
    if (index < 0) {
        return;
    }
    const qint64 left = chipLeft(index);
    const qint64 right = left + chipWidth(index);
    const qint64 value = scrollBar_->value();
    if (left < value) {
        scrollBar_->setValue(static_cast<int>(left));
    } else if (right > value + viewport_->width()) {
        scrollBar_->setValue(static_cast<int>(right - viewport_->width()));
    }
}

QWidget* TabStrip::takeChip(std::vector<QWidget*>& spare) {
    if (!spare.empty()) {
        QWidget* chip = spare.back();
        spare.pop_back();
        return chip;
    }
    ChipHooks hooks{
        .pressed = [this](const TabModelPtr& tab) { chipPressed(tab); },
        .released = [this](const TabModelPtr& tab) { chipReleased(tab); },
        .doubleClicked = [this](const TabModelPtr& tab) { chipDoubleClicked(tab); },
        .contextMenu = [this](const TabModelPtr& tab,
                              QPoint globalPos) { chipContextMenu(tab, globalPos); },
        .closeClicked = [this](const TabModelPtr& tab) { chipCloseClicked(tab); },
        .activated = [this](const TabModelPtr& tab) { chipActivated(tab); },
    };
    return new TabChip(std::move(hooks), viewport_);
}

// Places chips for the tabs in view only. A tab that already had a chip keeps it (so its
// focus and a press in progress survive); chips of tabs that left the view are reused.
void TabStrip::layoutChips() {
    const auto& tabs = *tabs_;
    const auto count = static_cast<qsizetype>(tabs.size());
    const qint64 scroll = scrollBar_->value();
    const int view = viewport_->width();

    QHash<QString, QWidget*> previous;
    std::vector<QWidget*> spare = std::move(idleChips_);
    idleChips_.clear();
    for (QWidget* widget : visibleChips_) {
        const TabModelPtr& tab = asChip(widget)->tab();
        if (tab && !previous.contains(tab->id)) {
            previous.insert(tab->id, widget);
        } else {
            spare.push_back(widget);
        }
    }

    std::vector<std::pair<qsizetype, QWidget*>> placed;
    std::vector<qsizetype> missing;
    for (qsizetype i = count == 0 ? 0 : indexAt(scroll); i < count && chipLeft(i) < scroll + view;
         ++i) {
        QWidget* kept = previous.take(tabs[static_cast<size_t>(i)]->id);
        if (kept) {
            placed.emplace_back(i, kept);
        } else {
            missing.push_back(i);
        }
    }
    for (QWidget* widget : std::as_const(previous)) {
        spare.push_back(widget);
    }
    for (const qsizetype i : missing) {
        placed.emplace_back(i, takeChip(spare));
    }
    std::sort(placed.begin(), placed.end());

    const bool canClose = count > 1;
    visibleChips_.clear();
    for (const auto& [i, widget] : placed) {
        const TabModelPtr& tab = tabs[static_cast<size_t>(i)];
        widget->setGeometry(static_cast<int>(chipLeft(i) - scroll), 0, chipWidth(i),
                            viewport_->height());
        asChip(widget)->present(tab, tab->id == activeTabId_, canClose,
                                labelWidths_[static_cast<size_t>(i)]);
        widget->show();
        visibleChips_.push_back(widget);
    }
    for (QWidget* widget : spare) {
        widget->hide();
        idleChips_.push_back(widget);
    }
}

QList<QWidget*> TabStrip::visibleChips() const {
    return QList<QWidget*>(visibleChips_.begin(), visibleChips_.end());
}

void TabStrip::resizeEvent(QResizeEvent*) {
    viewport_->setGeometry(kInsetX, kInsetY, std::max(0, width() - 2 * kInsetX),
                           std::max(0, height() - 2 * kInsetY));
    scrollBar_->setGeometry(kInsetX, height() - kScrollBarHeight, viewport_->width(),
                            kScrollBarHeight);
    {
        const QSignalBlocker blocker(scrollBar_);
        updateScrollRange();
    }
    layoutChips();
}

void TabStrip::wheelEvent(QWheelEvent* event) {
    if (scrollBar_->maximum() == 0) {
        event->ignore();
        return;
    }
    // A plain vertical wheel scrolls the row sideways too.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const auto dominant = [](QPoint p) {
        return std::abs(p.x()) > std::abs(p.y()) ? p.x() : p.y();
    };
    const int delta =
        !pixels.isNull() ? dominant(pixels) : dominant(angle) * kWheelStep / kWheelNotch;
    scrollBar_->setValue(scrollBar_->value() - delta);
    event->accept();
}

void TabStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(ColorRole::surface));
}

// ---- Gestures ---------------------------------------------------------------------------

void TabStrip::chipPressed(const TabModelPtr& tab) {
    swallowRelease_ = false;
    if (tapTimer_.isActive() && pendingTap_ && pendingTap_->id == tab->id) {
        // The second press of a double tap: rename, and the first tap never activates.
        tapTimer_.stop();
        pendingTap_.reset();
        swallowRelease_ = true;
        doubleTapHandled_ = true;
        showRenameDialog(tab);
        return;
    }
    doubleTapHandled_ = false;
    firePendingTap();
}

void TabStrip::chipDoubleClicked(const TabModelPtr& tab) {
    if (doubleTapHandled_) {
        return;
    }
    tapTimer_.stop();
    pendingTap_.reset();
    swallowRelease_ = true;
    doubleTapHandled_ = true;
    showRenameDialog(tab);
}

void TabStrip::chipReleased(const TabModelPtr& tab) {
    if (std::exchange(swallowRelease_, false)) {
        return;
    }
    pendingTap_ = tab;
    tapTimer_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void TabStrip::firePendingTap() {
    tapTimer_.stop();
    const TabModelPtr tab = std::exchange(pendingTap_, nullptr);
    if (tab) {
        call(callbacks_.onSelect, tab->id);
    }
}

void TabStrip::chipContextMenu(const TabModelPtr& tab, QPoint globalPos) {
    showContextMenu(tab, tabs_, globalPos);
}

void TabStrip::chipCloseClicked(const TabModelPtr& tab) {
    pendingTap_.reset();
    tapTimer_.stop();
    confirmClose(tab->id, tabs_);
}

void TabStrip::chipActivated(const TabModelPtr& tab) {
    call(callbacks_.onSelect, tab->id);
}

// ---- Keyboard -----------------------------------------------------------------------------

void TabStrip::activateNext() {
    const auto count = static_cast<qsizetype>(tabs_->size());
    if (count == 0) {
        return;
    }
    const qsizetype at = indexOfActive();
    const qsizetype next = at < 0 ? 0 : (at + 1) % count;
    call(callbacks_.onSelect, (*tabs_)[static_cast<size_t>(next)]->id);
}

void TabStrip::activatePrevious() {
    const auto count = static_cast<qsizetype>(tabs_->size());
    if (count == 0) {
        return;
    }
    const qsizetype at = indexOfActive();
    const qsizetype previous = at < 0 ? count - 1 : (at + count - 1) % count;
    call(callbacks_.onSelect, (*tabs_)[static_cast<size_t>(previous)]->id);
}

void TabStrip::closeActiveTab() {
    if (indexOfActive() >= 0) {
        confirmClose(activeTabId_, tabs_);
    }
}

void TabStrip::renameActiveTab() {
    const qsizetype at = indexOfActive();
    if (at >= 0) {
        showRenameDialog((*tabs_)[static_cast<size_t>(at)]);
    }
}

// ---- The menu and the dialogs -------------------------------------------------------------

void TabStrip::showContextMenu(const TabModelPtr& tab, const TabList& snapshot, QPoint globalPos) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("tabContextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<QString, TabMenuAction> entries[] = {
        {QStringLiteral("タブを閉じる"), TabMenuAction::close},
        {QStringLiteral("タブのリネーム"), TabMenuAction::rename},
        {QStringLiteral("ワークスペースの保存"), TabMenuAction::saveWorkspace},
        {QStringLiteral("タブの複製"), TabMenuAction::duplicate},
    };
    for (const auto& [text, action] : entries) {
        menu->addAction(text)->setData(static_cast<int>(action));
    }
    // Dismissing the menu triggers nothing, so nothing follows.
    connect(menu, &QMenu::triggered, this, [this, tab, snapshot](QAction* chosen) {
        switch (static_cast<TabMenuAction>(chosen->data().toInt())) {
            case TabMenuAction::close:
                confirmClose(tab->id, snapshot);
                return;
            case TabMenuAction::rename:
                showRenameDialog(tab);
                return;
            case TabMenuAction::saveWorkspace:
                call(callbacks_.onSaveWorkspace, tab->id);
                return;
            case TabMenuAction::duplicate:
                call(callbacks_.onDuplicate, tab->id);
                return;
        }
    });
    menu->ensurePolished();
    menu->popup(menuPosition(window(), menu->sizeHint(), globalPos));
}

void TabStrip::showRenameDialog(const TabModelPtr& tab) {
    auto* dialog = new MaterialDialog(this, QStringLiteral("タブ名を変更"));
    dialog->setObjectName(QStringLiteral("renameTabDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);

    // Prefilled with the title as the chip showed it, the cursor at its end.
    auto* field = new QLineEdit(tab->title, dialog->card());
    field->setObjectName(QStringLiteral("tabNameField"));
    field->setPlaceholderText(QStringLiteral("タブ名"));
    field->setAccessibleName(QStringLiteral("タブ名"));
    field->setMinimumWidth(280);
    // Titles have no length limit; Qt's default would cut a long paste at 32,767 characters.
    field->setMaxLength(std::numeric_limits<int>::max());
    dialog->contentLayout()->addWidget(field);

    QPushButton* cancel =
        dialog->addButton(QStringLiteral("キャンセル"), MaterialDialog::ButtonStyle::text);
    QPushButton* change =
        dialog->addButton(QStringLiteral("変更"), MaterialDialog::ButtonStyle::filled);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Enter in the field presses the default button, so it submits the same way.
    connect(change, &QPushButton::clicked, dialog, &QDialog::accept);

    // The dialog belongs to the window; if the strip goes away first, the answer is dropped.
    const QString id = tab->id;
    connect(dialog, &QDialog::finished, this, [this, field, id](int result) {
        const QString text = result == QDialog::Accepted ? field->text() : QString();
        const QString title = TextTrimming::trim(text);
        if (!title.isEmpty()) {
            call(callbacks_.onRename, id, title);
        }
    });
    field->setFocus(Qt::OtherFocusReason);
    dialog->open();
    // Showing a dialog focuses its field as if tabbed into, which selects all of it.
    field->deselect();
    field->end(false);
}

void TabStrip::confirmClose(const QString& id, const TabList& snapshot) {
    if (!snapshot || snapshot->size() < 2) {
        return;
    }
    auto* dialog = new MaterialDialog(this, QStringLiteral("タブを閉じますか？"));
    dialog->setObjectName(QStringLiteral("closeTabDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);

    auto* message = new QLabel(QStringLiteral("このタブに紐づくワークスペース状態を保存しますか？"),
                               dialog->card());
    message->setObjectName(QStringLiteral("dialogMessage"));
    message->setWordWrap(true);
    message->setFont(Theme::bodyMedium());
    dialog->contentLayout()->addWidget(message);

    auto decision = std::make_shared<std::optional<CloseDecision>>();
    const std::tuple<QString, MaterialDialog::ButtonStyle, CloseDecision> buttons[] = {
        {QStringLiteral("キャンセル"), MaterialDialog::ButtonStyle::text, CloseDecision::cancel},
        {QStringLiteral("保存せず閉じる"), MaterialDialog::ButtonStyle::text,
         CloseDecision::closeWithoutSave},
        {QStringLiteral("保存して閉じる"), MaterialDialog::ButtonStyle::filled,
         CloseDecision::saveAndClose},
    };
    QPushButton* emphasised = nullptr;
    for (const auto& [text, style, answer] : buttons) {
        QPushButton* button = dialog->addButton(text, style);
        connect(button, &QPushButton::clicked, dialog, [dialog, decision, answer]() {
            *decision = answer;
            dialog->accept();
        });
        if (style == MaterialDialog::ButtonStyle::filled) {
            emphasised = button;
        }
    }

    connect(dialog, &QDialog::finished, this, [this, decision, id](int) {
        if (!decision->has_value()) {
            return;
        }
        switch (**decision) {
            case CloseDecision::saveAndClose:
                call(callbacks_.onSaveWorkspace, id);
                call(callbacks_.onClose, id);
                return;
            case CloseDecision::closeWithoutSave:
                call(callbacks_.onClose, id);
                return;
            case CloseDecision::cancel:
                return;
        }
    });
    if (emphasised) {
        emphasised->setFocus(Qt::OtherFocusReason);
    }
    dialog->open();
}
