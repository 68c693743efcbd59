#include "presentation/pages/file_manager_page.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <array>

#include "application/history/edit_history.h"
#include "application/providers/edit_history_provider.h"
#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "application/providers/workspace_provider.h"
#include "presentation/kit/focus_ring.h"
#include "presentation/pages/file_manager_page_p.h"
#include "presentation/pages/history_commands.h"
#include "presentation/pages/page_texts.h"
#include "presentation/pages/sidebar_binding.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/center_area.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"

namespace {

constexpr int kTopBarStartPadding = 16;
constexpr int kTopBarEndPadding = 8;
constexpr int kTopBarButtonSpacing = 4;

// A text field that has the keyboard keeps the window's keys that would take it away.
class TopBar : public QWidget {
public:
    explicit TopBar(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("topBar"));
        setFixedHeight(FileManagerPage::kTopBarHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::color(ColorRole::surface));
    }
};

}  // namespace

FileManagerPage::FileManagerPage(ProviderScope& scope, QString title, QWidget* parent)
    : QMainWindow(parent),
      title_(std::move(title)),
      scope_(scope),
      // The first build creates both controllers: it watches the layout and reads the
      // workspace, whose state only the grid view watches.
      layout_(scope.watch(layoutControllerProvider, this, [this]() { sync(); })),
      workspace_(scope.read(workspaceControllerProvider)),
      history_(scope.read(editHistoryProvider)) {
    setObjectName(QStringLiteral("fileManagerPage"));
    setWindowTitle(title_);
    // The window's standard controls show the keyboard focus ring.
    FocusRing::install();

    createCommands();
    auto* root = new QWidget(this);
    root->setObjectName(QStringLiteral("pageRoot"));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    column->addWidget(buildBody(), 1);
    historyCommands_ = new HistoryCommands(*this, *centerArea_, *leftSidebar_, *rightSidebar_,
                                           history_, workspace_);
    setCentralWidget(root);
    root->installEventFilter(this);
    // The window starts with the focus on the page itself, so no control shows a focus ring
    // before the keyboard is used; Tab then moves to the first button.
    root->setFocusPolicy(Qt::ClickFocus);
    root->setFocus(Qt::OtherFocusReason);

    sync();
}

QAction* FileManagerPage::addCommand(const QString& text, const QString& icon,
                                     const QList<QKeySequence>& keys,
                                     std::function<void()> command) {
    auto* action = new QAction(text, this);
    action->setToolTip(text);
    if (!icon.isEmpty()) {
        action->setObjectName(QStringLiteral("command_") + icon);
        action->setIcon(Theme::icon(icon, ColorRole::onSurfaceVariant));
    }
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [command = std::move(command)]() { command(); });
    addAction(action);
    return action;
}

void FileManagerPage::createCommands() {
    LayoutController& layout = layout_;
    WorkspaceController& workspace = workspace_;
    // The strip is looked up when a key fires, since the commands are made before the body.
    const auto strip = [this]() -> TabStrip& { return *centerArea_->tabStrip(); };
    barCommands_ = {
        addCommand(PageTexts::addContent(), QStringLiteral("add_box_outlined"), {},
                   [&workspace]() { workspace.addDefaultItem(); }),
        addCommand(PageTexts::newTab(), QStringLiteral("add"), {QKeySequence(Qt::CTRL | Qt::Key_T)},
                   [&layout]() { layout.addTab(); }),
        addCommand(PageTexts::splitVertical(), QStringLiteral("view_column"), {},
                   [&layout]() { layout.splitVertical(); }),
        addCommand(PageTexts::splitHorizontal(), QStringLiteral("view_stream"), {},
                   [&layout]() { layout.splitHorizontal(); }),
        addCommand(PageTexts::resetSplit(), QStringLiteral("crop_free"), {},
                   [&layout]() { layout.resetSplit(); }),
    };
    addCommand(TabStripTexts::closeTab(), {}, {QKeySequence(Qt::CTRL | Qt::Key_W)},
               [strip]() { strip().closeActiveTab(); });
    addCommand(TabStripTexts::renameTab(), {}, {QKeySequence(Qt::Key_F2)},
               [strip]() { strip().renameActiveTab(); });
    addCommand(PageTexts::nextTab(), {}, {QKeySequence(Qt::CTRL | Qt::Key_Tab)},
               [strip]() { strip().activateNext(); });
    // Shift+Tab arrives as Backtab on most platforms.
    addCommand(PageTexts::previousTab(), {},
               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)},
               [strip]() { strip().activatePrevious(); });
    createTabJumps();
    addCommand(TabStripTexts::findTab(), {}, {TabStrip::findKey()}, [this]() {
        if (!HistoryCommands::keysBelongElsewhere()) {
            centerArea_->findTab();
        }
    });

    // The history's commands act on the areas, which the body makes after the actions.
    undo_ = addCommand(PageTexts::undo(), {}, {QKeySequence(Qt::CTRL | Qt::Key_Z)},
                       [this]() { historyCommands_->undo(); });
    redo_ = addCommand(
        PageTexts::redo(), {},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
        [this]() { historyCommands_->redo(); });
    reopen_ = addCommand(PageTexts::reopen(), {}, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)},
                         [this]() { historyCommands_->reopen(); });
    undo_->setObjectName(QStringLiteral("command_undo"));
    redo_->setObjectName(QStringLiteral("command_redo"));
    reopen_->setObjectName(QStringLiteral("command_reopen"));
    // At once, not on the next turn: a key pressed right after a step finds its action enabled.
    connect(&history_, &StateNotifier::changed, this, &FileManagerPage::refreshCommands);
    refreshCommands();
}

// The tab keys of every tabbed program: Ctrl+PageDown and Ctrl+PageUp beside Ctrl+Tab and
// Ctrl+Shift+Tab, Ctrl+1 … Ctrl+8 and Ctrl+9 for a place in the row, Ctrl+Shift+PageUp and
// Ctrl+Shift+PageDown to move the active tab. They leave the keys to a text field and wait while
// a pointer button is held (a chip dragged), as the history's keys do.
void FileManagerPage::createTabJumps() {
    const auto strip = [this]() -> TabStrip& { return *centerArea_->tabStrip(); };
    const auto unlessElsewhere = [](std::function<void()> command) {
        return [command = std::move(command)]() {
            if (!HistoryCommands::keysBelongElsewhere()) {
                command();
            }
        };
    };
    addCommand(PageTexts::nextTab(), {}, {QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
               unlessElsewhere([strip]() { strip().activateNext(); }));
    addCommand(PageTexts::previousTab(), {}, {QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
               unlessElsewhere([strip]() { strip().activatePrevious(); }));
    constexpr int kNumberedTabs = 8;
    for (int position = 1; position <= kNumberedTabs; ++position) {
        const auto key = static_cast<Qt::Key>(Qt::Key_0 + position);
        addCommand(PageTexts::tabAt(position), {}, {QKeySequence(Qt::CTRL | key)},
                   unlessElsewhere([strip, position]() { strip().activateIndex(position - 1); }));
    }
    addCommand(PageTexts::lastTab(), {}, {QKeySequence(Qt::CTRL | Qt::Key_9)},
               unlessElsewhere([strip]() { strip().activateLast(); }));
    addCommand(TabStripTexts::moveTabLeft(), {},
               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_PageUp)},
               unlessElsewhere([strip]() { strip().moveActiveTab(-1); }));
    addCommand(TabStripTexts::moveTabRight(), {},
               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown)},
               unlessElsewhere([strip]() { strip().moveActiveTab(1); }));
}

QWidget* FileManagerPage::buildTopBar() {
    auto* bar = new TopBar(this);
    topBar_ = bar;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kTopBarStartPadding, 0, kTopBarEndPadding, 0);
    row->setSpacing(kTopBarButtonSpacing);

    auto* heading = new QLabel(title_, bar);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setFont(Theme::titleLarge());
    row->addWidget(heading);
    row->addStretch(1);

    for (QAction* action : std::as_const(barCommands_)) {
        auto* button = new QToolButton(bar);
        button->setObjectName(action->objectName());
        button->setProperty("iconButton", true);
        button->setDefaultAction(action);
        button->setAccessibleName(action->text());
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setFixedSize(kIconButtonSize, kIconButtonSize);
        button->setFocusPolicy(Qt::TabFocus);
        button->setCursor(Qt::PointingHandCursor);
        row->addWidget(button);
    }
    return bar;
}

QWidget* FileManagerPage::buildBody() {
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("pageBody"));
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    leftSidebar_ = new ResizableSidebar(SidebarSide::left, body);
    leftSidebar_->setObjectName(QStringLiteral("leftSidebar"));
    rightSidebar_ = new ResizableSidebar(SidebarSide::right, body);
    rightSidebar_->setObjectName(QStringLiteral("rightSidebar"));
    centerArea_ = new CenterArea(scope_, body);
    SidebarBinding::bind(*leftSidebar_, SidebarSide::left, layout_);
    SidebarBinding::bind(*rightSidebar_, SidebarSide::right, layout_);

    row->addWidget(leftSidebar_);
    row->addWidget(centerArea_, 1);
    row->addWidget(rightSidebar_);
    return body;
}

bool FileManagerPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::EnabledChange) {
        // A dialog disables the content below it: the window's keys wait with it.
        refreshCommands();
    }
    return QMainWindow::eventFilter(watched, event);
}

void FileManagerPage::refreshCommands() {
    // Before the content exists, nothing can block it.
    const bool free = !centralWidget() || centralWidget()->isEnabled();
    for (QAction* action : actions()) {
        action->setEnabled(free);
    }
    undo_->setEnabled(free && history_.canUndo());
    redo_->setEnabled(free && history_.canRedo());
    reopen_->setEnabled(free && history_.canReopen());
}

// Tab goes through the window's regions in reading order: the command bar, the left sidebar,
// the tab strip and the grid, the right sidebar, and round again. Qt's own chain follows the
// order of creation, which rebuilds change as they add rows and chips; within a region the
// chain's order stays, which each area arranges for itself.
bool FileManagerPage::focusNextPrevChild(bool next) {
    const QWidgetList stops = tabStops();
    if (stops.isEmpty()) {
        return QMainWindow::focusNextPrevChild(next);
    }
    const auto count = stops.size();
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    qsizetype target = 0;
    if (at < 0) {
        target = next ? 0 : count - 1;
    } else {
        target = (at + (next ? 1 : count - 1)) % count;
    }
    stops[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QWidgetList FileManagerPage::tabStops() const {
    const std::array<QWidget*, 5> regions = {topBar_, leftSidebar_, centerArea_->tabStrip(),
                                             centerArea_->workspaceView(), rightSidebar_};
    std::array<QWidgetList, 5> byRegion;
    const auto isStop = [](const QWidget* widget) {
        return !widget->isWindow() && widget->isVisible() && widget->isEnabled() &&
               !widget->focusProxy() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
    };
    for (QWidget* widget = nextInFocusChain(); widget && widget != this;
         widget = widget->nextInFocusChain()) {
        if (!isStop(widget)) {
            continue;
        }
        for (size_t region = 0; region < regions.size(); ++region) {
            QWidget* root = regions[region];
            if (root && (root == widget || root->isAncestorOf(widget))) {
                byRegion[region] << widget;
                break;
            }
        }
    }
    QWidgetList stops;
    for (const QWidgetList& region : byRegion) {
        stops << region;
    }
    return stops;
}

void FileManagerPage::sync() {
    const LayoutStatePtr& state = layout_.state();
    if (state == shown_) {
        return;
    }
    shown_ = state;
    syncSidebars(*state);
}

// Passes each side's values down; the sidebars update in place.
void FileManagerPage::syncSidebars(const LayoutState& state) {
    leftSidebar_->setConfig(SidebarBinding::config(state, SidebarSide::left));
    rightSidebar_->setConfig(SidebarBinding::config(state, SidebarSide::right));
}

// ---- the parts, for tests and benchmarks ----------------------------------------------------

const QString& FileManagerPageParts::title() const {
    return page_.title_;
}

CenterArea* FileManagerPageParts::centerArea() const {
    return page_.centerArea_;
}

ResizableSidebar* FileManagerPageParts::leftSidebar() const {
    return page_.leftSidebar_;
}

ResizableSidebar* FileManagerPageParts::rightSidebar() const {
    return page_.rightSidebar_;
}

AccessibleAnnouncer* FileManagerPageParts::historyAnnouncer() const {
    return page_.historyCommands_->announcer_;
}
