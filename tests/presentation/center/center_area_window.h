#pragma once
// The center area in a plain window of its own over a fresh state scope: the fixture of the
// area's suites, which drive the strip and the grid without the rest of the page.

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <utility>

#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/center_area.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/tab_strip_accessibility.h"
#include "presentation/widgets/workspace/grid_workspace_accessibility.h"
#include "support/settle.h"

class CenterAreaWindow {
public:
    // Once per process, before the first area: the accessibility of what the area holds (Qt keeps
    // the first interface it makes for an object) and the theme.
    static void prepare() {
        installAccessibility({tabStripAccessibleFactory(), gridWorkspaceAccessibleFactory()});
        Theme::apply(*qApp);
    }

    explicit CenterAreaWindow(QSize size = QSize(800, 400))
        : scope_(std::make_unique<ProviderScope>()), window_(std::make_unique<QWidget>()) {
        auto* column = new QVBoxLayout(window_.get());
        column->setContentsMargins(0, 0, 0, 0);
        area_ = new CenterArea(*scope_, window_.get());
        column->addWidget(area_);
        window_->resize(size);
        window_->show();
    }

    ~CenterAreaWindow() {
        window_.reset();
        scope_.reset();
    }

    CenterAreaWindow(const CenterAreaWindow&) = delete;
    CenterAreaWindow& operator=(const CenterAreaWindow&) = delete;

    [[nodiscard]] bool exposed() { return QTest::qWaitForWindowExposed(window_.get()); }
    // Shortcuts and focus events need the window active.
    [[nodiscard]] bool active() {
        window_->activateWindow();
        return QTest::qWaitForWindowActive(window_.get());
    }

    ProviderScope& scope() const { return *scope_; }
    QWidget& window() const { return *window_; }
    CenterArea& area() const { return *area_; }
    TabStrip& strip() const { return *area_->tabStrip(); }
    LayoutController& layout() const { return scope_->read(layoutControllerProvider); }
    QString tabId(qsizetype index) const {
        return (*layout().state()->tabs)[static_cast<size_t>(index)]->id;
    }

    // Takes the area away while its window stays.
    void deleteArea() { delete std::exchange(area_, nullptr); }

    void addTabs(int count) const {
        for (int i = 0; i < count; ++i) {
            layout().addTab();
        }
        TestSupport::settle();
    }

private:
    std::unique_ptr<ProviderScope> scope_;
    std::unique_ptr<QWidget> window_;
    CenterArea* area_ = nullptr;
};
