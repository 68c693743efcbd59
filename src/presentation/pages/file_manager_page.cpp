#include "presentation/pages/file_manager_page.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "application/providers/workspace_provider.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/center_area.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"

namespace {

constexpr int kTopBarStartPadding = 16;
constexpr int kTopBarEndPadding = 8;
constexpr int kTopBarButtonSpacing = 4;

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

// The commands of one side; the two sides differ only in which of the paired commands they call.
struct SidebarCommands {
    void (LayoutController::*toggle)();
    void (LayoutController::*setWidth)(double);
    void (LayoutController::*add)(SidebarSectionType);
    void (LayoutController::*move)(qsizetype, qsizetype);
    void (LayoutController::*remove)(const QString&);
    void (LayoutController::*rename)(const QString&, const std::optional<QString>&);
};

constexpr SidebarCommands kLeftCommands{
    &LayoutController::toggleLeftSidebar,     &LayoutController::setLeftSidebarWidth,
    &LayoutController::addLeftSidebarItem,    &LayoutController::moveLeftSidebarItem,
    &LayoutController::removeLeftSidebarItem, &LayoutController::renameLeftSidebarItem,
};

constexpr SidebarCommands kRightCommands{
    &LayoutController::toggleRightSidebar,     &LayoutController::setRightSidebarWidth,
    &LayoutController::addRightSidebarItem,    &LayoutController::moveRightSidebarItem,
    &LayoutController::removeRightSidebarItem, &LayoutController::renameRightSidebarItem,
};

ResizableSidebarConfig sidebarConfig(LayoutController& layout, const SidebarCommands& c,
                                     bool isVisible, double width, SidebarItemList items) {
    return ResizableSidebarConfig{
        .isVisible = isVisible,
        .width = width,
        .minWidth = LayoutState::kMinSidebarWidth,
        .maxWidth = LayoutState::kMaxSidebarWidth,
        .onToggle = [&layout, c]() { (layout.*c.toggle)(); },
        .onWidthChanged = [&layout, c](double newWidth) { (layout.*c.setWidth)(newWidth); },
        .sectionTypes = {kAllSidebarSectionTypes.begin(), kAllSidebarSectionTypes.end()},
        .onAddSection = [&layout, c](SidebarSectionType type) { (layout.*c.add)(type); },
        .panel =
            SidebarPanelConfig{
                .items = std::move(items),
                .onMove = [&layout, c](qsizetype from,
                                       qsizetype to) { (layout.*c.move)(from, to); },
                .onRemove = [&layout, c](const QString& id) { (layout.*c.remove)(id); },
                .onRename = [&layout, c](const QString& id,
                                         const QString& text) { (layout.*c.rename)(id, text); },
            },
        .collapsedWidth = FileManagerPage::kCollapsedSidebarWidth,
    };
}

}  // namespace

FileManagerPage::FileManagerPage(ProviderScope& scope, QString title, QWidget* parent)
    : QMainWindow(parent),
      title_(std::move(title)),
      scope_(scope),
      // The first build creates both controllers: it watches the layout and reads the
      // workspace, whose state only the grid view watches.
      layout_(scope.watch(layoutControllerProvider, this, [this]() { sync(); })),
      workspace_(scope.read(workspaceControllerProvider)) {
    setObjectName(QStringLiteral("fileManagerPage"));
    setWindowTitle(title_);

    auto* root = new QWidget(this);
    root->setObjectName(QStringLiteral("pageRoot"));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    column->addWidget(buildBody(), 1);
    setCentralWidget(root);
    // The window starts with the focus on the page itself, so no control shows a focus ring
    // before the keyboard is used; Tab then moves to the first button.
    root->setFocusPolicy(Qt::ClickFocus);
    root->setFocus(Qt::OtherFocusReason);

    installShortcuts();
    sync();
}

QWidget* FileManagerPage::buildTopBar() {
    auto* bar = new TopBar(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kTopBarStartPadding, 0, kTopBarEndPadding, 0);
    row->setSpacing(kTopBarButtonSpacing);

    auto* heading = new QLabel(title_, bar);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setFont(Theme::titleLarge());
    row->addWidget(heading);
    row->addStretch(1);

    LayoutController& layout = layout_;
    WorkspaceController& workspace = workspace_;
    addCommandButton(bar, QStringLiteral("コンテンツ追加（2x2）"),
                     QStringLiteral("add_box_outlined"),
                     [&workspace]() { workspace.addDefaultItem(); });
    addCommandButton(bar, QStringLiteral("新規タブ"), QStringLiteral("add"),
                     [&layout]() { layout.addTab(); });
    addCommandButton(bar, QStringLiteral("縦分割"), QStringLiteral("view_column"),
                     [&layout]() { layout.splitVertical(); });
    addCommandButton(bar, QStringLiteral("横分割"), QStringLiteral("view_stream"),
                     [&layout]() { layout.splitHorizontal(); });
    addCommandButton(bar, QStringLiteral("分割解除（1画面へ）"), QStringLiteral("crop_free"),
                     [&layout]() { layout.resetSplit(); });
    return bar;
}

QToolButton* FileManagerPage::addCommandButton(QWidget* bar, const QString& tooltip,
                                               const QString& icon, std::function<void()> command) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("command_") + icon);
    button->setProperty("iconButton", true);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setIcon(Theme::icon(icon, ColorRole::onSurfaceVariant));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setFixedSize(kIconButtonSize, kIconButtonSize);
    button->setFocusPolicy(Qt::TabFocus);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QToolButton::clicked, this, [command = std::move(command)]() { command(); });
    bar->layout()->addWidget(button);
    return button;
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

    row->addWidget(leftSidebar_);
    row->addWidget(centerArea_, 1);
    row->addWidget(rightSidebar_);
    return body;
}

void FileManagerPage::installShortcuts() {
    const auto add = [this](const QString& name, const QList<QKeySequence>& keys,
                            std::function<void(TabStrip&)> run) {
        auto* action = new QAction(name, this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this,
                [this, run = std::move(run)]() { run(*centerArea_->tabStrip()); });
        addAction(action);
    };
    LayoutController& layout = layout_;
    add(QStringLiteral("新規タブ"), {QKeySequence(Qt::CTRL | Qt::Key_T)},
        [&layout](TabStrip&) { layout.addTab(); });
    add(QStringLiteral("タブを閉じる"), {QKeySequence(Qt::CTRL | Qt::Key_W)},
        [](TabStrip& strip) { strip.closeActiveTab(); });
    add(QStringLiteral("タブのリネーム"), {QKeySequence(Qt::Key_F2)},
        [](TabStrip& strip) { strip.renameActiveTab(); });
    add(QStringLiteral("次のタブ"), {QKeySequence(Qt::CTRL | Qt::Key_Tab)},
        [](TabStrip& strip) { strip.activateNext(); });
    // Shift+Tab arrives as Backtab on most platforms.
    add(QStringLiteral("前のタブ"),
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)},
        [](TabStrip& strip) { strip.activatePrevious(); });
}

void FileManagerPage::sync() {
    const LayoutStatePtr& state = layout_.state();
    if (state == shown_) {
        return;
    }
    shown_ = state;
    syncSidebars(*state);
    emit synced();
}

// Passes each side's values down, bound to that side's commands; the sidebars update in place.
void FileManagerPage::syncSidebars(const LayoutState& state) {
    leftSidebar_->setConfig(sidebarConfig(layout_, kLeftCommands, state.isLeftSidebarVisible,
                                          state.leftSidebarWidth, state.leftSidebarItems));
    rightSidebar_->setConfig(sidebarConfig(layout_, kRightCommands, state.isRightSidebarVisible,
                                           state.rightSidebarWidth, state.rightSidebarItems));
}
