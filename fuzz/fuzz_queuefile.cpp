// The job queue kept in queue.cfg: jobs written out read back as the same jobs whatever their
// texts hold (any UTF-16, halves of surrogate pairs, line breaks, backslashes), and any bytes
// read as a queue file are either refused or read as jobs that write back to themselves.
#include "jobs/QueueFile.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Takes job texts out of the fuzzer's bytes. A byte below 0x80 is that character (so line
// breaks, backslashes and "=" turn up often); any other byte and the next one make one UTF-16
// code unit, surrogates included.
struct TextReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    QString text() {
        QString out;
        for (int length = byte() % 40; length > 0 && more(); --length) {
            const std::uint8_t first = byte();
            out += first < 0x80
                       ? QChar(char16_t(first))
                       : QChar(char16_t(((first & 0x7f) << 9) | (byte() << 1) | (first & 1)));
        }
        return out;
    }
};

QString JobRecord::*const Texts[] = {
    &JobRecord::Result,      &JobRecord::Task,
    &JobRecord::Source,      &JobRecord::Destination,
    &JobRecord::Name,        &JobRecord::Startup,
    &JobRecord::Type,        &JobRecord::Flags,
    &JobRecord::JobCommand,  &JobRecord::ReplaceableFile,
    &JobRecord::PartialFile,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QueueFileReading any = ParseQueueFile(bytes);
    if (any.ok) {
        const QueueFileReading again = ParseQueueFile(QueueFileText(any.jobs));
        if (!again.ok || again.jobs != any.jobs)
            std::abort();
    } else if (any.problem.isEmpty()) {
        std::abort();
    }

    TextReader reader{data, size};
    QList<JobRecord> jobs;
    while (reader.more() && jobs.size() < 64) {
        JobRecord job;
        for (QString JobRecord::*field : Texts)
            job.*field = reader.text();
        jobs << job;
    }
    const QueueFileReading back = ParseQueueFile(QueueFileText(jobs));
    if (!back.ok || back.jobs != jobs)
        std::abort();
    return 0;
}
