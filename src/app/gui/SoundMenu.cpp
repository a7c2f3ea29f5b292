/*
 * Lets the user pick a file for either of two menu entries and keeps the choice in the entry's own
 * caption. A click runs the file dialog, rewrites the caption and then stores the result under
 * that entry's settings key. Reading a choice back parses the caption, so no separate field has to
 * be kept in step with it.
 */
#include "app/gui/SoundMenu.h"

#include "app/SoundCaption.h"
#include "config/SettingsStore.h"
#include "platform/gui/Dialogs.h"

#include <QAction>

SoundMenu::SoundMenu(QAction* mnuTaskSound, QAction* mnuTasksSound, Dialogs& dialogs,
                     const Settings& settings, QObject* parent)
    : QObject(parent), m_task(mnuTaskSound), m_tasks(mnuTasksSound), m_dialogs(dialogs),
      m_settings(settings) {
    if (m_task)
        connect(m_task, &QAction::triggered, this, &SoundMenu::mnuTaskSound_Click);
    if (m_tasks)
        connect(m_tasks, &QAction::triggered, this, &SoundMenu::mnuTasksSound_Click);
}

// Without the menu entry there is no caption to parse, so the answer is an empty string.
QString SoundMenu::taskSound() const {
    return m_task ? SoundOfCaption(m_task->text()) : QString();
}

QString SoundMenu::tasksSound() const {
    return m_tasks ? SoundOfCaption(m_tasks->text()) : QString();
}

// Changes the caption only and writes no setting; the click handlers do that themselves.
void SoundMenu::showTaskSound(const QString& sound) {
    if (m_task)
        m_task->setText(SoundCaption(TaskSoundPrefix, sound));
}

void SoundMenu::showTasksSound(const QString& sound) {
    if (m_tasks)
        m_tasks->setText(SoundCaption(TasksSoundPrefix, sound));
}

QString SoundMenu::chooseSound() {
    FileDialogRequest request;
    request.title = QStringLiteral("Select Sound File");
    request.filter = QStringLiteral("Wave files (*.wav)|*.wav|All Files (*.*)|*.*|");
    request.defaultExt = QStringLiteral("*.wav");
    // Cancelling clears the choice: that is how a sound is switched off.
    return SoundOrNone(m_dialogs.openFile(request).value_or(QString()));
}

void SoundMenu::mnuTaskSound_Click() {
    const QString sound = chooseSound();
    showTaskSound(sound);
    m_settings.write(QStringLiteral("TaskSound"), sound);
}

void SoundMenu::mnuTasksSound_Click() {
    const QString sound = chooseSound();
    showTasksSound(sound);
    m_settings.write(QStringLiteral("TasksSound"), sound);
}
