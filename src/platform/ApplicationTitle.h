#pragma once

#include <QString>

// The application title: the main window's caption, set once at start-up. It is the title of
// every message box that names no other and the notification icon's tip.
//
// It is kept here and not as Qt's application display name: on X11 Qt appends the display
// name to every window title that does not already end with it, which would change the title
// of every other window of the program.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);
