#pragma once

#include "operations/gui/OperationServices.h"

#include <QObject>

// "Copy to PC": queues a job that saves the chosen game of the target disk into an image file
// on this computer.
class BackupToPcHandler final : public QObject {
    Q_OBJECT
public:
    explicit BackupToPcHandler(const OperationServices& services, QObject* parent = nullptr);

    void cmdBackupPC_Click();

private:
    const OperationServices& m_services;
};
