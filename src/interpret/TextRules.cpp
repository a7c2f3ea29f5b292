/*
 * Turns text of the tool's output into numbers and fields, and numbers back into text. value()
 * gathers the accepted characters into a plain number string and parses that, while FormatNumber
 * and NumberText both build on the 15 digits from significantDigits, so they share one decimal
 * rounding. The cutting and searching functions fit together: a failed search gives 0, a negative
 * length worked out from it cuts out empty text, and value() reads empty text as 0. Nothing here
 * keeps state between calls.
 */
#include "interpret/TextRules.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// These may stand inside a number too, so "1 234" reads as 1234. A carriage return is not among
// them and ends the number.
bool isSkipped(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The 15 significant digits of |x| and the decimal exponent of the first one:
// |x| = d1.d2...d15 x 10^exponent. x must be finite and not zero.
struct Significand {
    std::string digits; // exactly 15 characters
    int exponent = 0;
};

// Printing in scientific form with 14 decimals leaves the rounding to the library: 1234.5 prints
// as 1.23450000000000e+03 and gives the digits 123450000000000 with exponent 3. A carry out of the
// first digit is already in the exponent.
Significand significantDigits(double x) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                      std::chars_format::scientific, 14);
    const std::string text(buffer, result.ptr);
    // Form: d.dddddddddddddde+XX
    Significand s;
    const auto e = text.find('e');
    s.digits = text.substr(0, 1) + text.substr(2, e - 2);
    s.exponent = std::stoi(text.substr(e + 1));
    return s;
}

// Adds one to a decimal digit string.
void increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Only nines were there, so the number grows by a digit: 999 has become 000 and now 1000.
    digits.insert(digits.begin(), '1');
}

} // namespace

double value(QStringView text) {
    std::string mantissa;
    std::string exponent;
    bool negative = false;
    bool signAllowed = true;
    bool pointSeen = false;
    bool anyDigit = false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isSkipped(c))
            continue;
        // A sign counts only ahead of the first digit or point; "12-5" stops at the minus and
        // reads as 12.
        if (signAllowed && (c == QLatin1Char('+') || c == QLatin1Char('-'))) {
            negative = c == QLatin1Char('-');
            signAllowed = false;
            continue;
        }
        signAllowed = false;
        if (isDigit(c)) {
            mantissa.push_back(static_cast<char>(c.unicode()));
            anyDigit = true;
        } else if (c == QLatin1Char('.') && !pointSeen) {
            mantissa.push_back('.');
            pointSeen = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return 0;
    // An exponent counts only when digits follow its letter (and optional sign).
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        // Collected apart, so that a letter without digits leaves the mantissa alone: "5e" and "5
        // extra" both read as 5.
        std::string candidate = "e";
        bool expSignAllowed = true;
        bool expDigit = false;
        for (qsizetype j = i + 1; j < n; ++j) {
            const QChar c = text[j];
            if (isSkipped(c))
                continue;
            if (expSignAllowed && (c == QLatin1Char('+') || c == QLatin1Char('-'))) {
                candidate.push_back(static_cast<char>(c.unicode()));
                expSignAllowed = false;
                continue;
            }
            expSignAllowed = false;
            if (!isDigit(c))
                break;
            candidate.push_back(static_cast<char>(c.unicode()));
            expDigit = true;
        }
        if (expDigit)
            exponent = candidate;
    }
    if (mantissa.front() == '.')
        mantissa.insert(mantissa.begin(), '0');
    const std::string number = mantissa + exponent;
    double result = 0;
    // from_chars ignores the locale, so the decimal point is always a dot, and it accepts no
    // leading plus, which is why the sign is kept out of the string. A number out of range sets ec
    // and ends as 0.
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), result);
    if (parsed.ec != std::errc() || !std::isfinite(result))
        return 0;
    return negative ? -result : result;
}

double RoundHalfEven(double x) {
    if (!std::isfinite(x))
        return x;
    const double whole = std::floor(x);
    const double fraction = x - whole;
    if (fraction < 0.5)
        return whole;
    if (fraction > 0.5)
        return whole + 1;
    // Exactly half way. The lower neighbour is meant below zero as well: -2.5 gives whole -3,
    // which is odd, so the result is -2.
    return std::fmod(whole, 2.0) == 0 ? whole : whole + 1;
}

std::int32_t ClampToInt32(double x) {
    if (std::isnan(x))
        return 0;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    // Clamping comes before the cast because converting a double outside the integer's range is
    // undefined. The cast drops a fraction, 99.9 becoming 99, so a caller that wants rounding
    // applies RoundHalfEven first.
    return static_cast<std::int32_t>(std::clamp(x, low, high));
}

QString FormatNumber(double x, QStringView pattern) {
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QStringView integerPart = point < 0 ? pattern : pattern.left(point);
    const int decimals = point < 0 ? 0 : static_cast<int>(pattern.size() - point - 1);
    const bool integerDigitRequired = integerPart.contains(QLatin1Char('0'));

    // M = |x| x 10^decimals rounded half away from zero, as a digit string.
    std::string m = "0";
    if (std::isfinite(x) && x != 0) {
        const Significand s = significantDigits(x);
        // Read as a whole number, the digits are |x| x 10^(14 - exponent), so shift is the count
        // of zeros to append or, if negative, of digits to drop. For 0.125 with two decimals it is
        // -1 - 14 + 2 = -13: "12" stays, the dropped part starts with 5, and the result is 0.13.
        const long shift = static_cast<long>(s.exponent) - 14 + decimals;
        if (shift >= 0) {
            m = s.digits + std::string(static_cast<size_t>(shift), '0');
        } else {
            const long dropped = -shift;
            const long length = static_cast<long>(s.digits.size());
            // With more than 15 digits to drop, the value is below a tenth of the last place and
            // rounds to 0. With exactly 15, as for 0.007 at two decimals, no digit is kept but the
            // first one still decides, giving 0.01.
            if (dropped > length) {
                m = "0";
            } else {
                m = s.digits.substr(0, static_cast<size_t>(length - dropped));
                const char first = s.digits[static_cast<size_t>(length - dropped)];
                if (m.empty())
                    m = "0";
                if (first >= '5')
                    increment(m);
            }
        }
        m.erase(0, std::min(m.find_first_not_of('0'), m.size() - 1));
    }
    // Tested after rounding, so -0.001 with two decimals shows 0.00 without a minus.
    const bool negative = std::isfinite(x) && x < 0 && m != "0";

    // Zeros go in front until one digit is left before the point: 7 with two decimals becomes 007
    // and splits into 0 and 07.
    if (static_cast<int>(m.size()) <= decimals)
        m.insert(0, static_cast<size_t>(decimals) + 1 - m.size(), '0');
    std::string whole = m.substr(0, m.size() - static_cast<size_t>(decimals));
    const std::string fraction = m.substr(m.size() - static_cast<size_t>(decimals));
    if (whole == "0" && !integerDigitRequired)
        whole.clear();
    std::string out = negative ? "-" : "";
    out += whole;
    if (decimals > 0)
        out += "." + fraction;
    return QString::fromLatin1(out);
}

QString NumberText(double x) {
    if (!std::isfinite(x) || x == 0)
        return QStringLiteral("0");
    // A whole number below 10^15 comes out of the rule below as its plain digits: written
    // directly, as the overall percentage of every progress line needs it.
    if (std::fabs(x) < 1e15 && x == std::trunc(x))
        return QString::number(static_cast<long long>(x));
    const Significand s = significantDigits(x);
    std::string digits = s.digits;
    digits.erase(digits.find_last_not_of('0') + 1);
    std::string out = x < 0 ? "-" : "";
    const int e = s.exponent;
    // 0.00001 (exponent -5) is still written out, while 0.000001 becomes 1E-06.
    if (e >= 15 || e < -5) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        const int magnitude = std::abs(e);
        out += e < 0 ? "E-" : "E+";
        if (magnitude < 10)
            out += "0";
        out += std::to_string(magnitude);
    } else if (e >= 0) {
        const size_t integerDigits = static_cast<size_t>(e) + 1;
        if (digits.size() <= integerDigits) {
            out += digits + std::string(integerDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
        }
    } else {
        out += "0." + std::string(static_cast<size_t>(-e - 1), '0') + digits;
    }
    return QString::fromLatin1(out);
}

QString Mid(const QString& text, qsizetype position, qsizetype length) {
    if (length <= 0)
        return {};
    const qsizetype size = text.size();
    // Positions before 1 still use up length: position 0 with length 3 gives the first two
    // characters.
    const qsizetype start = std::max<qsizetype>(position, 1);
    // position + length may lie far beyond the text; compare without overflowing.
    const qsizetype end = length > size + 1 - position ? size + 1 : position + length;
    if (end <= start || start > size)
        return {};
    return text.mid(start - 1, end - start);
}

QString Mid(const QString& text, qsizetype position) {
    const qsizetype start = std::max<qsizetype>(position, 1);
    if (start > text.size())
        return {};
    return text.mid(start - 1);
}

QString Left(const QString& text, qsizetype length) {
    if (length <= 0)
        return {};
    return text.left(length);
}

QString Trim(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

qsizetype InStr(const QString& text, QStringView what, qsizetype start) {
    const qsizetype from = std::max<qsizetype>(start, 1) - 1;
    if (from > text.size())
        return 0;
    const qsizetype index = text.indexOf(what, from);
    return index < 0 ? 0 : index + 1;
}

qsizetype InStrRev(const QString& text, QStringView what, qsizetype start) {
    qsizetype index;
    if (start < 1) {
        index = text.lastIndexOf(what);
    } else {
        index = text.lastIndexOf(what, std::min(start - 1, text.size()));
    }
    return index < 0 ? 0 : index + 1;
}

QStringList SplitAtLineFeeds(const QString& text) {
    return text.split(QLatin1Char('\n'));
}

QStringList SplitLines(const QString& text) {
    // An empty text gives one empty line, so the list has a first element in every case;
    // ParseTocListing counts on that.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}
