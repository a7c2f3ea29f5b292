#pragma once

#include "operations/gui/OperationServices.h"

#include <QObject>
#include <QString>
#include <optional>

// "Copy to PS2" and "Copy to HDD": queue a job that installs the chosen game of the target
// disk on another networked console, or on another PS2 disk of this computer chosen from the
// pop-up menu below the button.
class CopyGameHandler final : public QObject {
    Q_OBJECT
public:
    explicit CopyGameHandler(const OperationServices& services, QObject* parent = nullptr);

    void cmdBackupPS2_Click();
    void cmdBackupHDD_Click();
    void mnuHDD_Click(int index);

private:
    struct Source {
        QString name;   // the game
        QString type;   // its Type column
        QString device; // the disk or console it is on
    };
    // The chosen game and where it is, once both may stand on a command line.
    std::optional<Source> chosenSource() const;
    // Queues the copy of the game to the destination, named as the command line names it.
    void queueCopy(const QString& task, const Source& source, const QString& destination);

    const OperationServices& m_services;
};
