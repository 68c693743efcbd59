#pragma once

class QWidget;

// Asks the system to draw the window's title bar dark, to match the dark theme. Only Windows
// leaves the frame to the application (its desktop window manager draws it light unless told);
// elsewhere the desktop's decorations follow the desktop's own theme, so this does nothing.
void requestDarkTitleBar(QWidget& window);
