#pragma once

#include "app/AppState.h"
#include "status_server/StatusServerControl.h"

#include <QStringList>

// Records what a run asks of the status page and keeps the running flag as a server would.
struct RecordingStatusServer final : StatusServerControl {
    explicit RecordingStatusServer(AppState& state) : state(state) {}
    void StartStatusServer() override {
        calls << "start";
        state.blnStatusServerRunning = true;
    }
    void StopStatusServer() override {
        calls << "stop";
        state.blnStatusServerRunning = false;
    }
    AppState& state;
    QStringList calls;
};
