#include "operations/gui/CompatMenu.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

CompatMenu::CompatMenu(QWidget* window, QPushButton* cmdCompat, QObject* parent)
    : QObject(parent), m_window(window), m_button(cmdCompat) {
    m_menu = new QMenu(QStringLiteral("compat"), window);
    m_menu->setObjectName(QStringLiteral("mnuCompat"));
    m_menu->setAccessibleName(QStringLiteral("Compatibility flags"));

    const QStringList captions = CompatFlagCaptions();
    for (int i = 0; i < CompatFlagCount; ++i) {
        QAction* flag = m_menu->addAction(captions.at(i));
        flag->setObjectName(QStringLiteral("mnuFlags%1").arg(i));
        flag->setCheckable(true);
        connect(flag, &QAction::triggered, this, [this, flag] { m_lastToggled = flag; });
        m_flags[i] = flag;
    }
    m_menu->addSeparator()->setObjectName(QStringLiteral("mnuBar"));
    m_done = m_menu->addAction(QStringLiteral("Done"));
    m_done->setObjectName(QStringLiteral("mnuDone"));
    connect(m_done, &QAction::triggered, this, [this] { m_sticky = false; });

    connect(m_menu, &QMenu::aboutToHide, this, &CompatMenu::menuHidden);
    if (m_button)
        connect(m_button, &QPushButton::clicked, this, &CompatMenu::showMenu);
}

QAction* CompatMenu::flagAction(int index) const {
    return index >= 0 && index < CompatFlagCount ? m_flags[index] : nullptr;
}

CompatFlagSet CompatMenu::checkedFlags() const {
    CompatFlagSet checked{};
    for (int i = 0; i < CompatFlagCount; ++i)
        checked[static_cast<std::size_t>(i)] = m_flags[i]->isChecked();
    return checked;
}

QString CompatMenu::CompatFlagsText() const {
    return ::CompatFlagsText(checkedFlags());
}

void CompatMenu::ClearCompatFlags() {
    for (QAction* flag : m_flags)
        flag->setChecked(false);
}

void CompatMenu::IsoPathChanged(const QString& path) {
    if (m_button)
        m_button->setEnabled(!path.isEmpty());
}

void CompatMenu::showMenu() {
    if (!m_button)
        return;
    // Just below the button, on its left edge; every return of the menu uses the same place.
    m_position = m_button->mapToGlobal(QPoint(0, m_button->height()));
    m_lastToggled = nullptr;
    m_sticky = true;
    m_menu->popup(m_position);
}

void CompatMenu::menuHidden() {
    // A menu closes before the chosen action runs, so whether this was "Done" is known only
    // once the current event has been handled.
    if (m_sticky)
        QTimer::singleShot(0, this, &CompatMenu::popUpAgain);
}

void CompatMenu::popUpAgain() {
    if (!m_sticky || m_menu->isVisible())
        return;
    // The page went away under the menu (window hidden or locked): stop bringing it back.
    if (!m_window || !m_window->isVisible() || !m_button || !m_button->isVisible() ||
        !m_button->isEnabled()) {
        m_sticky = false;
        return;
    }
    m_menu->popup(m_position);
    // Keyboard users go on from the flag they just toggled.
    if (m_lastToggled)
        m_menu->setActiveAction(m_lastToggled);
}
