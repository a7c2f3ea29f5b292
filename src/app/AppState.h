#pragma once

#include <QString>
#include <cstdint>

// The flags and values that the program's parts share while it runs. One instance lives for the
// whole run; the main window owns it and hands it by reference to every handler that needs it.
struct AppState {
    // Interpreter modes: set by the part that starts a tool command, cleared by the interpreter.
    bool blnQueryingHDD = false;
    bool blnQueryingOptical = false;
    bool blnQueryingAllDrives = false;
    bool blnReadingTOC = false;
    bool blnReadingDiscInfo = false;

    // Set by the output handler for every chunk; the only signal HDL_Command waits for.
    bool blnGotData = false;

    // Values the interpreter leaves for others (kept as the text it wrote).
    QString OpticalDriveNames; // one field per SPTI drive line, each followed by ","
    QString FreeSpaceMB;       // NumberText(total - used) of the last space line
    QString GameSizeMB;        // NumberText(KB / 1024) of the last disc information

    // Run state of the job queue and Install Now.
    std::uint16_t CurrentJobNumber = 0; // 1-based row of the running job, 0 when none
    std::uint32_t JobStartTick = 0;
    std::uint32_t QueueStartTick = 0;
    bool blnRunningQueueJob = false;
    bool blnRunningInstallNow = false;
    bool blnAbortRequested = false;
    bool blnStopAfterJob = false; // "Stop after this job": the rest of the queue stays Pending
    bool blnStatusServerRunning = false;
};
