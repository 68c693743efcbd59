/*
 * Turns a tool button into a flat icon button whose constructor settles its whole look.
 */
#include "presentation/widgets/sidebar/sidebar_icon_button.h"

#include "presentation/theme/theme.h"

SidebarIconButton::SidebarIconButton(const QString& iconName, const QString& toolTip, int iconSize,
                                     int size, QWidget* parent)
    : QToolButton(parent) {
    setProperty("iconButton", true);
    setIcon(Theme::icon(iconName));
    setIconSize(QSize(iconSize, iconSize));
    // Sets minimum and maximum alike, so no layout stretches it.
    setFixedSize(size, size);
    setAutoRaise(true);
    setToolTip(toolTip);
    setAccessibleName(toolTip);
}
