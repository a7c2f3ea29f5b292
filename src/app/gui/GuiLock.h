#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <utility>

class QWidget;

// Locks the main window around long tool runs: EnableGUI(false) records the enabled state of
// every control and menu entry of the window (menus that other classes parent to the window
// included) and greys all of them except the ones that let the user watch the run, switch views
// and hide the window; EnableGUI(true) gives every control back exactly the state it had.
class GuiLock final {
public:
    // The controls that stay usable while the window is locked.
    static const QStringList& Exceptions();

    explicit GuiLock(QWidget& window);

    void EnableGUI(bool enable);
    bool isLocked() const { return m_locked; }

    // The window's controls and menu entries in walking order: every named widget below the
    // window (layout containers without a state of their own and the toolkit's internal parts
    // left out) and every named action of the window and of its menus.
    QList<QObject*> controls() const;

private:
    QWidget& m_window;
    bool m_locked = false;
    QList<std::pair<QPointer<QObject>, bool>> m_saved;
};
