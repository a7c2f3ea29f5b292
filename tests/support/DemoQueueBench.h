#pragma once

#include "jobs/JobQueue.h"
#include "jobs/gui/frmStatus.h"
#include "support/DeviceBench.h"
#include "tool/ToolLocation.h"

#include <QPushButton>

// The program on the stand-in's demo set with the demo's console answering and typed in,
// copying without a rate limit unless a test sets one. Install jobs are queued with the
// command line "Add to Job Queue" writes, and "Start Job Queue" runs them.
struct DemoQueueBench : DeviceBench {
    DemoQueueBench() {
        ok = sim.demo() && sim.setRate(0);
        pinger.answers.insert(QStringLiteral("127.0.0.2"), 0);
        window.txtIP->setText(QStringLiteral("127.0.0.2"));
    }

    JobQueue& queue() { return program->jobQueue(); }
    frmStatus& status() const { return program->statusWindow(); }

    // A DVD image made by the stand-in, named after the game, with the startup SLUS_123.45.
    QString image(const QString& name, int megabytes = 1) {
        return sim.makeImage(name + QStringLiteral(".iso"), QStringLiteral("dvd"), name.toUpper(),
                             QStringLiteral("SLUS_123.45"), megabytes);
    }
    int addInstall(const QString& device, const QString& name, const QString& source) {
        const int row =
            queue().AddJob("Install", source, device, name, "SLUS_123.45", "DVD-ROM", "");
        queue().setJobCommand(row, "inject_dvd " + device + ' ' + QuoteArg(name) + ' ' +
                                       QuoteArg(source) + " SLUS_123.45");
        return row;
    }
    void run() { window.cmdStart->click(); }

    // Every row's result, in order.
    QStringList results() {
        QStringList all;
        for (int row = 1; row <= queue().jobCount(); ++row)
            all << queue().jobResult(row);
        return all;
    }

    bool ok = false;
};
