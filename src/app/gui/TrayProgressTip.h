#pragma once

#include <QObject>

class RunProgress;
class Tray;

// The notification-area tip while a run reports progress: set from the run's progress after
// each progress line, and again when the run is paused or resumed ("Paused" in front while it
// is paused). Whoever sets the tip back to the application title (Stop, the end of a run) does
// so through the tray icon as before; the next progress line sets it again.
class TrayProgressTip final : public QObject {
    Q_OBJECT
public:
    TrayProgressTip(RunProgress& progress, Tray& tray, QObject* parent = nullptr);

private:
    void showPause();

    RunProgress& m_progress;
    Tray& m_tray;
};
