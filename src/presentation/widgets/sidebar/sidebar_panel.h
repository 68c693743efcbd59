#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "domain/models/sidebar_item.h"

// What the page hands to a sidebar's panel list at each of its builds.
struct SidebarPanelConfig {
    SidebarItemList items;
    // newIndex counts positions in the list after the panel has been taken out.
    std::function<void(qsizetype oldIndex, qsizetype newIndex)> onMove;
    std::function<void(const QString& id)> onRemove;
    // The editor's raw text; the command trims it.
    std::function<void(const QString& id, const QString& text)> onRename;
};

// The list of panels of one sidebar: one card per panel, keyed by id, reordered by dragging,
// renamed inline and removed. Its only own state is the inline edit; everything else comes from
// the configuration and goes back through its callbacks.
class SidebarPanel : public QWidget {
    Q_OBJECT
public:
    explicit SidebarPanel(QWidget* parent = nullptr);
    ~SidebarPanel() override;

    // Syncs the rows in place: rows are matched by id, so an open editor, focus and a drag in
    // progress survive.
    void setConfig(SidebarPanelConfig config);
    void setItems(SidebarItemList items);
    const SidebarPanelConfig& config() const { return config_; }

    // The id of the panel whose title is being edited.
    std::optional<QString> editingId() const;

    static QString editorHint();

private:
    class State;

    SidebarPanelConfig config_;
    std::unique_ptr<State> state_;
};
