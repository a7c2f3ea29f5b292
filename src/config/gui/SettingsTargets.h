#pragma once

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QWidget>

// What the settings window reaches on the other windows: the windows that take the chosen
// font and colours (with the one control of each rule that keeps its own look), the sound
// menu and its two entries, and the console address box.
struct SettingsTargets {
    QPointer<QWidget> mainWindow;
    QPointer<QWidget> statusWindow;
    QPointer<QWidget> txtOutput;    // keeps its fixed-pitch font
    QPointer<QWidget> picDiskSpace; // keeps its own colours
    QPointer<QMenu> mnuSounds;
    QPointer<QAction> mnuTaskSound;
    QPointer<QAction> mnuTasksSound;
    QPointer<QLineEdit> txtIP;
};
