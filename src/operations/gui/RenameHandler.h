#pragma once

#include "operations/gui/OperationServices.h"

#include <QObject>
#include <QString>

// Renaming a game by editing its name in the first column of the game list: when the edit
// ends, the tool renames the game on the target disk and the game list is read again.
class RenameHandler final : public QObject {
    Q_OBJECT
public:
    // Gives the game list an editor for the first column whose end runs AfterLabelEdit.
    explicit RenameHandler(const OperationServices& services, QObject* parent = nullptr);

    // The end of an edit of the game list's row: true when the new name is taken (the disk's
    // game has been renamed and the list read again), false when the old name stays.
    bool AfterLabelEdit(int row, const QString& newText);

private:
    const OperationServices& m_services;
};
