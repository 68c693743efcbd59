#pragma once

#include <QToolButton>

// A Material icon button of the sidebars: a themed icon, its tooltip as the accessible name.
class SidebarIconButton : public QToolButton {
    Q_OBJECT
public:
    SidebarIconButton(const QString& iconName, const QString& toolTip, int iconSize, int size,
                      QWidget* parent = nullptr);
};
