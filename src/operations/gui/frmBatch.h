#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

// The window that installs many images in one step: how the games are named, the table of the
// images and what their disc information said, how far the reading is, and the buttons. It
// only builds and owns its controls; BatchInstall fills and drives it.
class frmBatch final : public QWidget {
    Q_OBJECT
public:
    static constexpr int FittedRows = 30;

    explicit frmBatch(QWidget* parent = nullptr);

    QLabel* lblNames = nullptr;
    QRadioButton* optNameFile = nullptr;
    QRadioButton* optNameLabel = nullptr;
    QTableView* lstBatch = nullptr;
    QProgressBar* picProgress = nullptr;
    QLabel* lblProgress = nullptr;
    QPushButton* cmdCompat = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAddGames = nullptr;
    QPushButton* cmdClose = nullptr;

signals:
    // The window is about to close (its close button, Escape, Close).
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
};
