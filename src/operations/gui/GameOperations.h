#pragma once

#include "operations/gui/OperationServices.h"

#include <QObject>
#include <memory>

class BackupToPcHandler;
class CopyGameHandler;
class DeleteHandler;
class ExportListHandler;
class MakeIsoHandler;
class RenameHandler;

// The game operations of the Browse page (backup, copy, delete, rename, export) and "Make
// ISO" of the Install page, each connected to its controls for the program's whole run.
class GameOperations final : public QObject {
    Q_OBJECT
public:
    explicit GameOperations(const OperationServices& services, QObject* parent = nullptr);
    ~GameOperations() override;

    BackupToPcHandler& backupToPc() { return *m_backupToPc; }
    CopyGameHandler& copyGame() { return *m_copyGame; }
    DeleteHandler& deletion() { return *m_delete; }
    RenameHandler& rename() { return *m_rename; }
    MakeIsoHandler& makeIso() { return *m_makeIso; }
    ExportListHandler& exportList() { return *m_exportList; }

private:
    OperationServices m_services;
    std::unique_ptr<BackupToPcHandler> m_backupToPc;
    std::unique_ptr<CopyGameHandler> m_copyGame;
    std::unique_ptr<DeleteHandler> m_delete;
    std::unique_ptr<RenameHandler> m_rename;
    std::unique_ptr<MakeIsoHandler> m_makeIso;
    std::unique_ptr<ExportListHandler> m_exportList;
};
