#pragma once

#include "operations/gui/OperationServices.h"

#include <QObject>

// "Make ISO": queues a job that copies the game disc in the chosen optical drive into an
// image file on this computer.
class MakeIsoHandler final : public QObject {
    Q_OBJECT
public:
    explicit MakeIsoHandler(const OperationServices& services, QObject* parent = nullptr);

    void cmdMakeISO_Click();

private:
    const OperationServices& m_services;
};
