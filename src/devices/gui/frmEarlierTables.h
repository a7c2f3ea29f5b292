#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

// "Earlier tables": the tables of contents kept for one disk, newest first, with the time each
// was saved and its number of games; the games of the selected one; and Restore. It only
// builds and owns its controls; the drive tools fill it and act on Restore.
class frmEarlierTables : public QDialog {
    Q_OBJECT
public:
    explicit frmEarlierTables(QWidget* parent = nullptr);

    QLabel* lblDevice;
    QTreeWidget* lstBackups; // columns: saved at, games; the .bak path in the first column's data
    QLabel* lblGames;
    QListWidget* lstGames;
    QPushButton* cmdRestore;
    QPushButton* cmdClose;
};
