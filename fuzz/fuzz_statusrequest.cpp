// The status server's request reader on any bytes, split into reads in any way: it never reads
// out of bounds, keeps no more than its limit, answers only a request that holds "GET", and
// decides the same whether the bytes come at once or piece by piece, with or without the
// connection's end after them.
#include "status_server/StatusRequest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Outcome {
    StatusRequestReader::State state;
    StatusTarget target;
};

Outcome Read(int limit, QByteArrayView data, const std::uint8_t* cuts, std::size_t cutCount,
             bool ended) {
    StatusRequestReader reader(limit);
    qsizetype at = 0;
    for (std::size_t i = 0; at < data.size(); ++i) {
        // Piece sizes from the cut bytes (1 to 256), the rest in one piece when they run out.
        const qsizetype size = i < cutCount ? qsizetype(cuts[i]) + 1 : data.size() - at;
        reader.add(data.sliced(at, std::min(size, data.size() - at)));
        at += size;
        if (reader.buffered() > limit + 1)
            std::abort();
    }
    if (ended)
        reader.end();
    if (reader.state() == StatusRequestReader::State::Answer && !data.contains("GET"))
        std::abort();
    return {reader.state(), reader.target()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    // The first two bytes choose the limit and how many of the next bytes cut the rest.
    const int limit = 1 + data[0] * 16;
    const std::size_t cutCount = std::min<std::size_t>(data[1] % 32, size - 2);
    const std::uint8_t* cuts = data + 2;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 2 + cutCount),
                               qsizetype(size - 2 - cutCount));
    for (const bool ended : {false, true}) {
        const Outcome whole = Read(limit, bytes, nullptr, 0, ended);
        const Outcome pieces = Read(limit, bytes, cuts, cutCount, ended);
        if (whole.state != pieces.state || !(whole.target == pieces.target))
            std::abort();
    }
    (void)ReadStatusRequest(bytes, false);
    return 0;
}
