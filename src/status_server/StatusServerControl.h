#pragma once

// How the queue runner, Install Now, the settings window's Test button and the exit procedure
// start and stop the status web page. The runner and Install Now start it when the status-server
// option is on and stop it when their run ends; both calls are harmless when the server is
// already in that state.
class StatusServerControl {
public:
    virtual ~StatusServerControl() = default;
    virtual void StartStatusServer() = 0;
    virtual void StopStatusServer() = 0;
};
