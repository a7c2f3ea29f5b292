/*
 * Parses the text as a progress report, then parses its further pieces one by one and builds
 * captions from their percent and speed.
 */
#include "FuzzInput.h"
#include "interpret/Progress.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = FuzzText(data, size);
    (void)IsLostConnection(text);
    const ProgressText whole = ParseProgress(text);
    for (const QString& piece : FurtherProgressPieces(text)) {
        if (piece.isEmpty())
            std::abort(); // empty pieces are never handed on
        const ProgressText p = ParseProgress(piece);
        (void)ProgressTip(p.percent, p.percent, 1, 2, p.speed.value_or(QString()));
        (void)SingleJobMinimizedCaption(p.percent, p.speed.value_or(QString()));
    }
    // Gives 0 to 7 jobs and a job number of 0 to 9, so zero jobs and a job past the end both
    // occur.
    const int jobs = size > 0 ? data[0] % 8 : 0;
    const int job = size > 1 ? data[1] % 10 : 0;
    (void)OverallPercent(whole.percentValue, jobs, job);
    return 0;
}
