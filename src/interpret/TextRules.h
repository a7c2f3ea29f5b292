#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>

// The text rules every reader of the tool's output shares. Positions are 1-based, as the tool's
// column layouts are described; every function gives a defined, harmless result for positions
// and lengths outside the text.

// The leading number of a text: blanks, tabs and line feeds are skipped wherever they stand;
// then an optional sign, digits with at most one "." and an optional exponent ("e" or "E", an
// optional sign and digits). Reading stops at the first other character. No number, or one
// too large for a double, reads as 0.
double value(QStringView text);

// Rounds to a whole number, halves to the nearest even number (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double x);

// A whole number as a 32-bit integer, clamped to its range (NaN gives 0).
std::int32_t ClampToInt32(double x);

// The display patterns "#.0", "#.00" and "0.00": a fixed number of decimals (the zeros after
// the point); with "#" before the point a value below 1 has no integer digit (".7"), with "0"
// it has one ("0.70"). The number is taken at 15 significant digits and rounded half away
// from zero, as the classic Format did. The decimal point is always ".".
QString FormatNumber(double x, QStringView pattern);

// A number as text: up to 15 significant digits, no leading blank, "." as the decimal point,
// so that value() reads it back. Very large or small magnitudes use an exponent ("1.5E+20").
QString NumberText(double x);

// Mid(t, p, n): the n characters of t from position p (fewer at the end of t); characters
// before position 1 do not exist, and a negative n gives empty text. Mid(t, p): the rest from p.
QString Mid(const QString& text, qsizetype position, qsizetype length);
QString Mid(const QString& text, qsizetype position);
// The first n characters (all of a shorter text; empty for n <= 0).
QString Left(const QString& text, qsizetype length);
// The text without leading and trailing blanks (only blanks: tabs and line breaks stay).
QString Trim(const QString& text);

// Position of the first occurrence of what in text at or after position start (1-based); 0 when
// absent or when start lies outside the text.
qsizetype InStr(const QString& text, QStringView what, qsizetype start = 1);
// Position of the last occurrence of what in text that begins at or before position start
// (start < 1: anywhere in the text); 0 when absent.
qsizetype InStrRev(const QString& text, QStringView what, qsizetype start = -1);

// Splits text into lines at every line feed, a CR before the line feed staying with its line
// (the layout device listings are read in).
QStringList SplitAtLineFeeds(const QString& text);
// Splits text into lines at every CR LF pair or lone line feed, neither kept.
QStringList SplitLines(const QString& text);
