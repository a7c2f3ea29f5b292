#include "tool/OutputDecoder.h"

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the character a byte begins, 0 for a byte that begins none.
int sequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Whether the byte after a lead byte can continue a character (no overlong form, no surrogate,
// nothing above U+10FFFF).
bool secondByteFits(unsigned char lead, unsigned char second) {
    switch (lead) {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return isContinuation(second);
    }
}

} // namespace

qsizetype OutputDecoder::UnfinishedTail(QByteArrayView bytes) {
    // A character is at most four bytes, so its lead byte is among the last three.
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if (isContinuation(byte))
            continue;
        const int length = sequenceLength(byte);
        if (length <= back)
            return 0; // complete, or no character at all
        if (back >= 2 && !secondByteFits(byte, static_cast<unsigned char>(bytes[size - back + 1])))
            return 0;
        return back;
    }
    return 0;
}

QString OutputDecoder::decode(QByteArrayView bytes) {
    if (m_pending.isEmpty()) {
        const qsizetype tail = UnfinishedTail(bytes);
        m_pending = bytes.last(tail).toByteArray();
        return QString::fromUtf8(bytes.first(bytes.size() - tail));
    }
    QByteArray text = m_pending;
    text.append(bytes);
    const qsizetype tail = UnfinishedTail(text);
    m_pending = text.right(tail);
    text.chop(tail);
    return QString::fromUtf8(text);
}

QString OutputDecoder::flush() {
    const QString rest = QString::fromUtf8(m_pending);
    m_pending.clear();
    return rest;
}
