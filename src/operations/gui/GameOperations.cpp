/*
 * Creates the operation handlers and owns them, handing each a reference to the copy of the
 * services kept here.
 */
#include "operations/gui/GameOperations.h"

#include "operations/gui/BackupToPcHandler.h"
#include "operations/gui/CopyGameHandler.h"
#include "operations/gui/DeleteHandler.h"
#include "operations/gui/ExportListHandler.h"
#include "operations/gui/MakeIsoHandler.h"
#include "operations/gui/RenameHandler.h"

// The handlers take m_services, not the parameter, because they hold on to the reference. It is
// declared before them, so it is built first and destroyed last.
GameOperations::GameOperations(const OperationServices& services, QObject* parent)
    : QObject(parent), m_services(services),
      m_backupToPc(std::make_unique<BackupToPcHandler>(m_services)),
      m_copyGame(std::make_unique<CopyGameHandler>(m_services)),
      m_delete(std::make_unique<DeleteHandler>(m_services)),
      m_rename(std::make_unique<RenameHandler>(m_services)),
      m_makeIso(std::make_unique<MakeIsoHandler>(m_services)),
      m_exportList(std::make_unique<ExportListHandler>(m_services)) {}

GameOperations::~GameOperations() = default;
