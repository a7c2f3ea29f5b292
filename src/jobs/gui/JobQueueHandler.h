#pragma once

#include <QObject>
#include <QPointer>

class Dialogs;
class JobQueue;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeView;

// The controls of the Job Queue page that its commands use; the main window owns them.
struct JobQueueWidgets {
    QTreeView* lstJob = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdControls = nullptr; // "Go Back to Main Window"
    QLabel* lblCommandLine = nullptr;
    QRadioButton* optInstall = nullptr;
    QRadioButton* optBrowse = nullptr;
    QGroupBox* fmInstall = nullptr;
    QGroupBox* fmBrowse = nullptr;
};

// True when that many more jobs fit in the queue; otherwise the user is told why they do not.
bool QueueHasRoom(const JobQueue& queue, Dialogs& dialogs, int jobs = 1);

// The Job Queue page's own commands: Remove Job, Clear Jobs, viewing and editing a job's
// command line (right click, the context-menu key or Shift+F10 on the list), Go Back, and
// the enabling of "Start Job Queue", "Remove Job" and "Clear Jobs": they are enabled whenever a
// job is added and disabled when Remove Job or Clear Jobs empties the list. A job removed takes
// the unfinished file it owns (JobRecord::PartialFile) with it.
class JobQueueHandler final : public QObject {
    Q_OBJECT
public:
    // Shows the queue in lstJob with its column widths and sets the page's hint text.
    JobQueueHandler(JobQueue& queue, Dialogs& dialogs, const JobQueueWidgets& widgets,
                    QObject* parent = nullptr);

    // The selected row's job number, 0 when none is selected.
    int selectedJob() const;
    // Highlights a row (the runner shows the job it works on); 0 clears the selection.
    void selectJob(int row);

public slots:
    void RemoveJob();
    void ClearJobs();
    void EditCommand(); // the selected row's command line
    void GoBack();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setQueueButtonsEnabled(bool enabled);
    void removePartialFile(int row);
    void selectCurrentRowIfNone();

    JobQueue& m_queue;
    Dialogs& m_dialogs;
    QPointer<QTreeView> m_list;
    QPointer<QPushButton> m_start;
    QPointer<QPushButton> m_remove;
    QPointer<QPushButton> m_clear;
    QPointer<QRadioButton> m_optInstall;
    QPointer<QRadioButton> m_optBrowse;
    QPointer<QGroupBox> m_fmInstall;
    QPointer<QGroupBox> m_fmBrowse;
};
