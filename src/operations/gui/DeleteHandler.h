#pragma once

#include "operations/gui/OperationServices.h"

#include <QObject>

// "Delete": the pop-up menu below the button, with "Delete Now" (the selected games are
// deleted at once, one after the other, and the game list is read again) and "Add Delete to
// Job Queue" (one delete job per selected game).
class DeleteHandler final : public QObject {
    Q_OBJECT
public:
    static constexpr double PauseAfterDeleteSeconds = 1;

    explicit DeleteHandler(const OperationServices& services, QObject* parent = nullptr);

    void cmdDelete_Click();
    void mnuDeleteNow_Click();
    void mnuDeleteQueue_Click();

private:
    // Whether every selected name and the target's reference may stand on a command line (a
    // warning is shown for the first that may not); the reference when they may.
    std::optional<QString> checkedTarget(const QStringList& names) const;

    const OperationServices& m_services;
};
