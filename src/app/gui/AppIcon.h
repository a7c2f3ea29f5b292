#pragma once

#include <QIcon>
#include <QList>

// The program's icon, drawn at each size a desktop asks for (window title bars, task bars,
// notification areas, menus). The pictures are PNG files in the program's resources, so the icon
// shows with the image formats Qt always has, without an SVG plugin.
QIcon AppIcon();

// The sizes the icon is drawn at, in pixels; the same sizes are installed into the icon theme.
QList<int> AppIconSizes();
