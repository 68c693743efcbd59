/*
 * Runs both sidebars in a loop with a layout controller: a sidebar's request signal is logged,
 * SidebarBinding passes it to the controller, and the scope's watch callback calls rebuild(),
 * which hands both sidebars a fresh config from the new state. The remaining code helps tests
 * interrupt a drag midway and recognise a button's icon by its pixels.
 */
#include "sidebar_harness.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QTest>

#include "application/providers/layout_provider.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/kit/drag_end_guard.h"
#include "presentation/pages/sidebar_binding.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/sidebar/sidebar_accessibility.h"

namespace {

QString sideName(SidebarSide side) {
    return side == SidebarSide::left ? QStringLiteral("Left") : QStringLiteral("Right");
}

}  // namespace

// The watch callback uses left_ and right_, which are set only after controller_, so the first
// configs come from the explicit rebuild() at the end of the body.
SidebarHarness::SidebarHarness()
    : controller_(scope_.watch(layoutControllerProvider, this, [this]() { rebuild(); })),
      left_(new ResizableSidebar(SidebarSide::left, this)),
      right_(new ResizableSidebar(SidebarSide::right, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // No minimum size pushed to the window: the offscreen platform would warn at every change.
    row->setSizeConstraint(QLayout::SetNoConstraint);
    row->addWidget(left_);
    row->addStretch(1);
    row->addWidget(right_);
    resize(1200, 700);
    bind(SidebarSide::left);
    bind(SidebarSide::right);
    rebuild();
}

SidebarHarness::~SidebarHarness() {
    // The sidebars are bound to the controller: they go before the scope does.
    delete left_;
    delete right_;
}

void SidebarHarness::initTestCase() {
    Theme::apply(*qApp);
    installAccessibility({sidebarAccessibleFactory()});
}

// An unknown name also returns false, so a misspelt test row fails instead of passing without an
// interruption.
bool SidebarHarness::interruptDrag(const QString& how) {
    if (how == QLatin1String("hide")) {
        hide();
        show();
        return QTest::qWaitForWindowExposed(this);
    }
    if (how == QLatin1String("deactivate")) {
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        if (!QTest::qWaitForWindowActive(&other)) {
            return false;
        }
        other.hide();
        activateWindow();
        return QTest::qWaitForWindowActive(this);
    }
    if (how == QLatin1String("interruptAll")) {
        DragEndGuard::interruptAll();
        return true;
    }
    return false;
}

void SidebarHarness::rebuild() {
    left_->setConfig(SidebarBinding::config(state(), SidebarSide::left));
    right_->setConfig(SidebarBinding::config(state(), SidebarSide::right));
}

void SidebarHarness::bind(SidebarSide side) {
    // The local variable hides the method of the same name, hence this->.
    ResizableSidebar* sidebar = this->sidebar(side);
    const QString name = sideName(side);
    // Connected before the page's binding, so each request is logged before its command runs.
    connect(sidebar, &ResizableSidebar::toggleRequested, this,
            [this, name]() { log << QStringLiteral("toggle") + name; });
    connect(sidebar, &ResizableSidebar::widthRequested, this, [this, name](double width) {
        // arg(double) writes up to six significant digits and no trailing zeros: 210.0 is logged
        // as 210.
        log << QStringLiteral("width%1(%2)").arg(name).arg(width);
    });
    connect(sidebar, &ResizableSidebar::addRequested, this, [this, name](SidebarSectionType type) {
        log << QStringLiteral("add%1(%2)").arg(name, SidebarSectionTypeLabel::title(type));
    });
    connect(sidebar, &ResizableSidebar::moveRequested, this,
            [this, name](qsizetype oldIndex, qsizetype newIndex) {
                log << QStringLiteral("move%1(%2,%3)").arg(name).arg(oldIndex).arg(newIndex);
            });
    connect(sidebar, &ResizableSidebar::removeRequested, this, [this, name](const QString& id) {
        log << QStringLiteral("remove%1(%2)").arg(name, id);
    });
    connect(sidebar, &ResizableSidebar::renameRequested, this,
            [this, name](const QString& id, const QString& text) {
                // The three-argument arg() fills all places in one pass, so a typed name that
                // contains %1 is logged unchanged.
                log << QStringLiteral("rename%1(%2,%3)").arg(name, id, text);
            });
    SidebarBinding::bind(*sidebar, side, controller_);
}

bool SidebarHarness::showsIcon(const QAbstractButton* button, const QString& iconName) {
    const QSize size = button->iconSize();
    const QImage shown = button->icon().pixmap(size).toImage();
    // Two null images compare equal, so without the null check a button with no icon would match a
    // name that yields no icon.
    return !shown.isNull() && shown == Theme::icon(iconName).pixmap(size).toImage();
}

QString SidebarHarness::iconOf(const QAbstractButton* button, const QStringList& candidates) {
    for (const QString& name : candidates) {
        if (showsIcon(button, name)) {
            return name;
        }
    }
    return {};
}
