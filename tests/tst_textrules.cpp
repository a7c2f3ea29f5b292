/*
 * Pins down by example how text is read as numbers, how numbers are rounded and written as text,
 * and how strings are cut, searched and split. Most checks are table-driven: a slot ending in
 * _data fills named rows, and Qt Test then calls the slot of the same name once per row, which
 * fetches the columns by name and compares one result. The slots share no state, so they can run
 * in any order. String positions count from 1, and a failed search gives 0.
 */
#include "interpret/TextRules.h"

#include <QtTest>
#include <cmath>

class TestTextRules : public QObject {
    Q_OBJECT
private slots:
    void value_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("whole number") << "40960" << 40960.0;
        QTest::newRow("stops at the unit") << "750 MB" << 750.0;
        // Skipping goes on between digits too, so 1, 2 and 3 join into 123 before the x ends the
        // number.
        QTest::newRow("blanks tabs and line feeds skipped anywhere") << " \t1 2\n3x" << 123.0;
        QTest::newRow("carriage return stops") << "12\r3" << 12.0;
        QTest::newRow("negative with a blank after the sign") << "- 5" << -5.0;
        QTest::newRow("plus sign") << "+7" << 7.0;
        QTest::newRow("two signs are no number") << "--5" << 0.0;
        QTest::newRow("one decimal point only") << "1.2.3" << 1.2;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("point alone") << "." << 0.0;
        QTest::newRow("exponent") << "1.5e3" << 1500.0;
        QTest::newRow("negative exponent with capital E") << "25E-1" << 2.5;
        // An e that no digit follows is given up together with its sign, and the 4 read so far
        // stands.
        QTest::newRow("exponent without digits ignored") << "4e+x" << 4.0;
        QTest::newRow("comma is not a decimal point") << "5,20" << 5.0;
        QTest::newRow("no number") << "MB" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        // Overflow gives 0, not infinity, so a caller can't tell it from text without a number.
        QTest::newRow("too large for a double") << "1e999" << 0.0;
        QTest::newRow("percentage text") << "  50" << 50.0;
    }
    void value() {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // The leading :: is needed because this slot has the same name as the free function and
        // would hide it.
        QCOMPARE(::value(text), expected);
    }

    void roundHalfEven_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        QTest::newRow("0.5 to 0") << 0.5 << 0.0;
        QTest::newRow("1.5 to 2") << 1.5 << 2.0;
        QTest::newRow("2.5 to 2") << 2.5 << 2.0;
        // A tie goes to the even neighbour on both sides of zero: -2.5 lies between -3 and -2 and
        // becomes -2.
        QTest::newRow("-2.5 to -2") << -2.5 << -2.0;
        QTest::newRow("-1.5 to -2") << -1.5 << -2.0;
        QTest::newRow("below half") << 33.333 << 33.0;
        QTest::newRow("above half") << 49.67 << 50.0;
    }
    void roundHalfEven() {
        QFETCH(double, x);
        QFETCH(double, expected);
        QCOMPARE(RoundHalfEven(x), expected);
    }

    void clampToInt32() {
        // A plain cast of a double outside the int32 range is undefined in C++, so such values
        // must stop at the limits and NaN must become 0.
        QCOMPARE(ClampToInt32(1e12), std::numeric_limits<std::int32_t>::max());
        QCOMPARE(ClampToInt32(-1e12), std::numeric_limits<std::int32_t>::min());
        QCOMPARE(ClampToInt32(std::nan("")), 0);
        QCOMPARE(ClampToInt32(42), 42);
    }

    void formatNumber_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // 750 / 1024 is 0.732, which rounds to 0.7; the # then drops the zero before the point.
        QTest::newRow("#.0 below one has no integer digit") << 750.0 / 1024 << "#.0"
                                                            << ".7";
        QTest::newRow("#.0 of zero") << 0.0 << "#.0"
                                     << ".0";
        // Whether there is an integer digit is decided after rounding: 0.96 becomes 1.0, so the 1
        // is written.
        QTest::newRow("#.0 rounds up to one") << 0.96 << "#.0"
                                              << "1.0";
        QTest::newRow("#.0 forty gigabytes") << 40960.0 / 1024 << "#.0"
                                             << "40.0";
        QTest::newRow("#.00 below one") << 0.5 << "#.00"
                                        << ".50";
        QTest::newRow("#.00 disc size") << 4480000.0 / 1024 / 1024 << "#.00"
                                        << "4.27";
        QTest::newRow("0.00 keeps the zero") << 0.07 << "0.00"
                                             << "0.07";
        QTest::newRow("0.00 of zero") << 0.0 << "0.00"
                                      << "0.00";
        // 0.125 is exact in binary, so this is a true tie. Unlike RoundHalfEven, which would
        // favour the even 2, the pattern rounds it up to 0.13.
        QTest::newRow("0.00 exact half rounds away from zero") << 0.125 << "0.00"
                                                               << "0.13";
        // The double nearest to 1.005 lies slightly below it, so rounding the binary value would
        // give 1.00. The expected 1.01 needs rounding on the decimal digits.
        QTest::newRow("0.00 decimal half rounds away from zero") << 1.005 << "0.00"
                                                                 << "1.01";
        QTest::newRow("0.00 carries into a new digit") << 99.999 << "0.00"
                                                       << "100.00";
        QTest::newRow("0.00 negative") << -1.5 << "0.00"
                                       << "-1.50";
        // The sign depends on the rounded digits: -0.001 becomes 0.00 and must not show as -0.00.
        QTest::newRow("negative rounding to zero has no sign") << -0.001 << "0.00"
                                                               << "0.00";
        QTest::newRow("#.0 negative below one") << -0.5 << "#.0"
                                                << "-.5";
        QTest::newRow("tiny") << 1e-300 << "0.00"
                              << "0.00";
        QTest::newRow("large") << 123456789.0 << "0.00"
                               << "123456789.00";
    }
    void formatNumber() {
        QFETCH(double, x);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(FormatNumber(x, pattern), expected);
    }

    void numberText_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 30720.0 << "30720";
        QTest::newRow("fraction") << 4300.5 << "4300.5";
        QTest::newRow("below one has its zero") << 0.25 << "0.25";
        QTest::newRow("negative") << -12.0 << "-12";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("fifteen significant digits") << 2.0 / 3 << "0.666666666666667";
        // The sum is stored as 0.30000000000000004; cut to fifteen significant digits it is 0.3
        // again.
        QTest::newRow("binary fraction noise removed") << 0.1 + 0.2 << "0.3";
        QTest::newRow("largest plain") << 123456789012345.0 << "123456789012345";
        // 1e15 has sixteen digits, one more than fit, so the exponent form starts here.
        QTest::newRow("smallest whole number with an exponent") << 1e15 << "1E+15";
        QTest::newRow("negative whole number with an exponent") << -2e15 << "-2E+15";
        QTest::newRow("exponent above") << 1.5e20 << "1.5E+20";
        QTest::newRow("exponent below") << 1e-7 << "1E-07";
    }
    void numberText() {
        QFETCH(double, x);
        QFETCH(QString, expected);
        QCOMPARE(NumberText(x), expected);
        // Whatever NumberText writes, value() reads back.
        QCOMPARE(::value(expected), ::value(NumberText(x)));
        // Fifteen digits lose at most about 5e-15 of the value, so a relative 1e-14 passes. For x
        // = 0 both sides are 0, which is why the test is <= and not <.
        QVERIFY(std::fabs(::value(NumberText(x)) - x) <= std::fabs(x) * 1e-14);
    }

    void mid_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        // The tab is position 1 and the blank after the colon position 7, so the 7 of 750 stands
        // at 8.
        QTest::newRow("inside") << "\thdd1: 750 MB" << 8 << 3 << "750";
        QTest::newRow("fewer at the end") << "abc" << 2 << 10 << "bc";
        QTest::newRow("beyond the end") << "abc" << 5 << 2 << "";
        QTest::newRow("negative length") << "abc" << 2 << -3 << "";
        QTest::newRow("zero length") << "abc" << 2 << 0 << "";
        // The length counts from the given position even before the text: -1, 0, 1 and 2 are
        // covered, and two of these hold characters.
        QTest::newRow("position before the start") << "abcdef" << -1 << 4 << "ab";
        // Position plus length would overflow an int here, so the end has to be found without that
        // sum.
        QTest::newRow("huge length") << "abc" << 1 << std::numeric_limits<int>::max() << "abc";
    }
    void mid() {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(int, length);
        QFETCH(QString, expected);
        QCOMPARE(Mid(text, position, length), expected);
    }

    void midRestLeftTrim() {
        QCOMPARE(Mid(QStringLiteral("Speed: 5.20 MB/sec"), 8), QStringLiteral("5.20 MB/sec"));
        QCOMPARE(Mid(QStringLiteral("abc"), 0), QStringLiteral("abc"));
        QCOMPARE(Mid(QStringLiteral("abc"), 4), QString());
        QCOMPARE(Left(QStringLiteral("DVD 123"), 3), QStringLiteral("DVD"));
        QCOMPARE(Left(QStringLiteral("ab"), -2), QString());
        // Blanks are cut from both ends but tabs are not, so the tab stops the trimming on the
        // right.
        QCOMPARE(Trim(QStringLiteral("  hdd1: \t ")), QStringLiteral("hdd1: \t"));
        QCOMPARE(Trim(QStringLiteral("   ")), QString());
    }

    void inStr() {
        const QString line = QStringLiteral("  50%, 3 min remaining, 5.20 MB/sec");
        QCOMPARE(InStr(line, u","), 6);
        // The commas stand at 6 and 23. The start position is itself searched, so 7 is the first
        // start that passes over the comma at 6.
        QCOMPARE(InStr(line, u",", 7), 23);
        QCOMPARE(InStr(line, u"x"), 0);
        QCOMPARE(InStr(line, u",", 1000), 0);
        QCOMPARE(InStrRev(line, u","), 23);
        // Searching backwards from 22 leaves out the comma at 23 and finds the one at 6.
        QCOMPARE(InStrRev(line, u",", 22), 6);
        QCOMPARE(InStrRev(line, u",", 5), 0);
    }

    void lineSplitting() {
        // The first function leaves a carriage return on its line; the second drops it before a
        // line feed, but keeps a lone one as text, as in "c\rd".
        QCOMPARE(SplitAtLineFeeds(QStringLiteral("a\r\nb\nc")),
                 (QStringList{QStringLiteral("a\r"), QStringLiteral("b"), QStringLiteral("c")}));
        QCOMPARE(SplitLines(QStringLiteral("a\r\nb\nc\rd")),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c\rd")}));
    }
};

// The rules need no widgets, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestTextRules)
#include "tst_textrules.moc"
