#include "app/gui/GuiLock.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

bool IsToolkitPart(const QObject& object) {
    const QString name = object.objectName();
    return name.isEmpty() || name.startsWith(QLatin1String("qt_"));
}

void Walk(const QObject& parent, QList<QObject*>& found) {
    for (QObject* child : parent.children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            // Another window that happens to be owned by this one (a dialog, the status or
            // settings window) is not one of its controls; its pop-up menus are.
            if (widget->isWindow() && !qobject_cast<QMenu*>(widget))
                continue;
            // Menus and plain containers have no state of their own here: a menu's entries are
            // locked one by one, and greying a container would grey the exceptions inside it.
            const bool plainContainer = widget->metaObject() == &QWidget::staticMetaObject;
            if (!IsToolkitPart(*widget) && !plainContainer && !qobject_cast<QMenu*>(widget))
                found << widget;
            Walk(*widget, found);
        } else if (auto* action = qobject_cast<QAction*>(child)) {
            if (!IsToolkitPart(*action))
                found << action;
        }
    }
}

// The state the control was given itself, not the one it inherits from a greyed parent, so
// restoring it never pins a control to a parent's state.
bool OwnEnabledState(const QObject& object) {
    if (auto* widget = qobject_cast<const QWidget*>(&object))
        return !widget->testAttribute(Qt::WA_ForceDisabled);
    if (auto* action = qobject_cast<const QAction*>(&object))
        return action->isEnabled();
    return true;
}

void SetEnabledState(QObject& object, bool enabled) {
    if (auto* widget = qobject_cast<QWidget*>(&object))
        widget->setEnabled(enabled);
    else if (auto* action = qobject_cast<QAction*>(&object))
        action->setEnabled(enabled);
}

} // namespace

const QStringList& GuiLock::Exceptions() {
    static const QStringList names{
        QStringLiteral("chkOutput"),    QStringLiteral("optInstall"),
        QStringLiteral("optBrowse"),    QStringLiteral("optJobQueue"),
        QStringLiteral("cmdMinimize"),  QStringLiteral("fmMain"),
        QStringLiteral("fmInstall"),    QStringLiteral("fmBrowse"),
        QStringLiteral("fmJob"),        QStringLiteral("fmOutput"),
        QStringLiteral("txtOutput"),    QStringLiteral("txtCommand"),
        QStringLiteral("lblCommand"),   QStringLiteral("fmNavigation"),
        QStringLiteral("lstHD"),        QStringLiteral("lstJob"),
        QStringLiteral("lblDiskSpace"), QStringLiteral("lblIP"),
        QStringLiteral("fmHDDSpace"),   QStringLiteral("lblSource"),
        QStringLiteral("lblGameInfo"),  QStringLiteral("lblCommandLine"),
        QStringLiteral("cmdControls"),
    };
    return names;
}

GuiLock::GuiLock(QWidget& window) : m_window(window) {}

QList<QObject*> GuiLock::controls() const {
    QList<QObject*> found;
    Walk(m_window, found);
    return found;
}

void GuiLock::EnableGUI(bool enable) {
    if (!enable) {
        // A second lock while locked keeps the first record, so the unlock that follows still
        // brings back the states from before any lock.
        if (m_locked)
            return;
        const QList<QObject*> all = controls();
        m_saved.clear();
        m_saved.reserve(all.size());
        for (QObject* control : all)
            m_saved.append({QPointer<QObject>(control), OwnEnabledState(*control)});
        for (QObject* control : all) {
            if (!Exceptions().contains(control->objectName()))
                SetEnabledState(*control, false);
        }
        m_locked = true;
        return;
    }
    if (!m_locked)
        return;
    // Each control gets back the state recorded for it; one created or destroyed meanwhile is
    // left as it is.
    for (const auto& [control, enabled] : m_saved) {
        if (control)
            SetEnabledState(*control, enabled);
    }
    m_saved.clear();
    m_locked = false;
}
