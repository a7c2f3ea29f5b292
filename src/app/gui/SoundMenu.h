#pragma once

#include <QObject>
#include <QPointer>

class Dialogs;
class QAction;
class Settings;

// The two sound choices of the pop-up menu mnuSounds: the sound played when a task completes and
// the one played when all tasks are complete. While the program runs an entry's caption, the
// fixed prefix followed by the sound file's path or "[none selected]", is the record of the
// choice; every choice is also written to the settings at once.
class SoundMenu final : public QObject {
    Q_OBJECT
public:
    SoundMenu(QAction* mnuTaskSound, QAction* mnuTasksSound, Dialogs& dialogs,
              const Settings& settings, QObject* parent = nullptr);

    QString taskSound() const;
    QString tasksSound() const;
    // Show a stored choice (start-up); an empty one shows as "[none selected]".
    void showTaskSound(const QString& sound);
    void showTasksSound(const QString& sound);

public slots:
    void mnuTaskSound_Click();
    void mnuTasksSound_Click();

private:
    QString chooseSound();

    QPointer<QAction> m_task;
    QPointer<QAction> m_tasks;
    Dialogs& m_dialogs;
    const Settings& m_settings;
};
