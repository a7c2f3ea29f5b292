#pragma once

#include <QObject>

class RunProgress;
class frmStatus;

// Keeps the status window's labels, bars and caption in step with the run's progress. The
// labels follow every change; the bars and the caption follow each progress line read, and the
// caption also follows pause and resume. While the window is not minimized its caption is
// " Status"; minimized, it carries the figures of the last progress line.
class StatusWindowView final : public QObject {
    Q_OBJECT
public:
    StatusWindowView(frmStatus& window, RunProgress& progress, QObject* parent = nullptr);

private:
    void showValues();
    void drawBars();
    void showCaption();

    frmStatus& m_window;
    RunProgress& m_progress;
};
