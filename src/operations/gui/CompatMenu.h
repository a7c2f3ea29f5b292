#pragma once

#include "operations/CompatFlags.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAction;
class QMenu;
class QPushButton;
class QWidget;

// The compatibility flags menu of the Install page. The "Compatibility Flags" button pops it up
// below itself; the menu is sticky: toggling a flag, or dismissing it any other way, brings it
// back at the same place, until "Done" is chosen. The eight check marks are the only record of
// the chosen flags.
class CompatMenu final : public QObject {
    Q_OBJECT
public:
    // The menu is created as a child of window (object name "mnuCompat", actions "mnuFlags0" to
    // "mnuFlags7", "mnuBar" and "mnuDone"), so the window's walk over its children finds it.
    CompatMenu(QWidget* window, QPushButton* cmdCompat, QObject* parent = nullptr);

    QMenu* menu() const { return m_menu; }
    QAction* flagAction(int index) const; // mnuFlags(index), index 0..7
    QAction* doneAction() const { return m_done; }

    CompatFlagSet checkedFlags() const;
    QString CompatFlagsText() const;
    void ClearCompatFlags();

    // The button is usable exactly while an image path is entered.
    void IsoPathChanged(const QString& path);

    // Whether the menu keeps coming back (from a button click until "Done").
    bool isSticky() const { return m_sticky; }

public slots:
    void showMenu(); // the button's action

private:
    void menuHidden();
    void popUpAgain();

    QPointer<QWidget> m_window;
    QPointer<QPushButton> m_button;
    QMenu* m_menu = nullptr;
    QAction* m_flags[CompatFlagCount] = {};
    QAction* m_done = nullptr;
    QAction* m_lastToggled = nullptr;
    QPoint m_position;
    bool m_sticky = false;
};
