#pragma once

#include "operations/gui/OperationServices.h"

#include <QObject>

// "Save" on the Browse page: writes the game list as shown to a text file, in the line format
// the user types.
class ExportListHandler final : public QObject {
    Q_OBJECT
public:
    explicit ExportListHandler(const OperationServices& services, QObject* parent = nullptr);

    void cmdSaveList_Click();

private:
    const OperationServices& m_services;
};
