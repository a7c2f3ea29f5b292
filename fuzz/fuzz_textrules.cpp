/*
 * Checks that value() gives a finite number for the text and that NumberText() writes it back
 * closely, then calls the string helpers with odd positions.
 */
#include "FuzzInput.h"
#include "interpret/TextRules.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = FuzzText(data, size);
    const double x = value(text);
    if (!std::isfinite(x))
        std::abort();
    for (const char* pattern : {"#.0", "#.00", "0.00"})
        (void)FormatNumber(x, QString::fromLatin1(pattern));
    // NumberText must write what value() reads back.
    const QString written = NumberText(x);
    const double back = value(written);
    // The allowed gap grows with x; for zero it is zero, so back must be exactly 0.
    if (std::fabs(back - x) > std::fabs(x) * 1e-14)
        std::abort();
    (void)RoundHalfEven(x);
    (void)ClampToInt32(x);
    // Positions run from -128 to 127, so negative ones occur too.
    const qsizetype p = size > 0 ? static_cast<qsizetype>(data[0]) - 128 : 0;
    const qsizetype n = size > 1 ? static_cast<qsizetype>(data[1]) - 128 : 0;
    (void)Mid(text, p, n);
    (void)Mid(text, p);
    (void)Left(text, n);
    (void)Trim(text);
    (void)InStr(text, u":", p);
    (void)InStrRev(text, u",", p);
    (void)SplitLines(text);
    return 0;
}
