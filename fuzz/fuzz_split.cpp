// The tool's output read whole and read in chunks of varying size must give the same text and
// the same pieces for the interpreter. The first two bytes choose the chunk sizes, the rest is
// the output as bytes.
#include "interpret/OutputFeed.h"
#include "tool/OutputDecoder.h"

#include <QByteArrayView>
#include <cstdint>
#include <cstdlib>

namespace {

struct Reading {
    QString text;
    QStringList pieces;
};

// largest 0: the whole output in one chunk.
Reading readInChunks(QByteArrayView bytes, std::uint8_t seed, int largest) {
    OutputDecoder decoder;
    OutputFeed feed;
    Reading reading;
    std::uint32_t state = seed * 2654435761u + 1;
    qsizetype at = 0;
    while (at < bytes.size()) {
        state = state * 1103515245u + 12345u;
        const qsizetype size =
            largest == 0 ? bytes.size()
                         : qMin<qsizetype>(1 + (state >> 16) % static_cast<unsigned>(largest),
                                           bytes.size() - at);
        const QString chunk = decoder.decode(bytes.sliced(at, size));
        at += size;
        reading.text += chunk;
        reading.pieces += feed.take(chunk);
    }
    const QString rest = decoder.flush();
    reading.text += rest;
    reading.pieces += feed.take(rest);
    if (const QString last = feed.flush(); !last.isEmpty())
        reading.pieces << last;
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 2),
                               static_cast<qsizetype>(size - 2));
    // One chunk holding everything.
    const Reading whole = readInChunks(bytes, 0, 0);
    if (whole.text != QString::fromUtf8(bytes))
        std::abort();
    const Reading chunked = readInChunks(bytes, data[0], 1 + data[1] % 64);
    if (chunked.text != whole.text || chunked.pieces != whole.pieces)
        std::abort();
    for (qsizetype i = 0; i < whole.pieces.size(); ++i) {
        const QString& piece = whole.pieces[i];
        const bool ended = piece.endsWith(u'\r') || piece.endsWith(u'\n');
        // Every piece but the last ends with its line break, and none is only a line break.
        if (piece.isEmpty() || (!ended && i + 1 < whole.pieces.size()) ||
            (ended && piece.size() == 1))
            std::abort();
    }
    return 0;
}
