#pragma once

#include "operations/BatchModel.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

struct AppState;
class CompatMenu;
class Dialogs;
class JobQueue;
class Settings;
class ToolDispatch;
class cStdIO;
class frmBatch;
class QWidget;
class QueueChecker;

// The check of a batch: each install on its own as the Install page checks one, then those it
// lets through against the target's table and the jobs already pending, as the queue check
// weighs them (a partition name taken or repeated, the space they need together).
BatchCheck QueueBatchCheck(const QueueChecker& queueCheck);

// Installs many images in one step. Open lists the images in the batch window and reads each
// one's disc information in turn with the tool, filling the table as the answers arrive; Cancel
// stops the reading (the running tool is interrupted) and keeps what was read. "Add to Job
// Queue" queues one install per checked entry, in order, with the command line the Install page
// would build for it, to the target chosen in the main window.
class BatchInstall final : public QObject {
    Q_OBJECT
public:
    struct Services {
        QWidget& mainWindow; // the batch window stays above it
        AppState& state;
        ToolDispatch& tool;
        cStdIO& StdIO;
        const Settings& settings;
        Dialogs& dialogs;
        JobQueue& queue;
        // The main window's install request as it stands: target, free space, settings.
        std::function<InstallRequest()> baseRequest;
        std::function<void(const QString&)> balloon;
        // Locks (false) and unlocks (true) the main window around the reading.
        std::function<void(bool)> enableMainWindow;
    };

    explicit BatchInstall(Services services, QObject* parent = nullptr);
    ~BatchInstall() override;

    // The check of the entries before they may be checked and queued (each on its own unless
    // another check is given), and what makes it read the disks' tables anew: when a reading
    // begins and before the checked entries are queued.
    void setCheck(BatchCheck check, std::function<void()> forgetTables = {}) {
        m_check = std::move(check);
        m_forgetTables = std::move(forgetTables);
    }

    // Lists the images (those already listed are not listed again), shows the window and reads
    // the new ones.
    void Open(const QStringList& images);

    frmBatch* window() const { return m_window.get(); }
    BatchModel& model() { return m_model; }
    bool reading() const { return m_reading; }

    // The window's commands.
    void cmdCancel_Click();
    void cmdAddGames_Click();
    void setNameSource(BatchNameSource names);

    // The table and the progress are drawn this often while images are read (each drawing
    // costs about as much as reading two images that the tool answers at once).
    static constexpr int RedrawIntervalMs = 250;

    // "Reading 3 of 40".
    static QString ReadingText(int number, int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureWindow();
    void readWaiting();
    void readEntry(int row);
    void recheck();
    // While the images are read, only the redraw timer updates the controls (whileReading).
    void updateControls(bool whileReading = false);
    void currentRowChanged();
    void flagToggled();

    Services m_s;
    BatchModel m_model;
    BatchCheck m_check = EachInstallProblem;
    std::function<void()> m_forgetTables;
    std::unique_ptr<frmBatch> m_window;
    std::unique_ptr<CompatMenu> m_compat;
    InstallRequest m_readingBase; // the main window's request when the reading began
    bool m_reading = false;
    bool m_cancel = false;
    bool m_toolRunning = false;
    bool m_loadingFlags = false;
};
