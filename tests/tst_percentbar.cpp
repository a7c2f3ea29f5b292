/*
 * Draws a bar through PercentBar and reads back its text, value and scale, then grabs the painted
 * widget and counts pixels of the fill colour. Most tests go through draw(), while those about
 * out-of-range values call PercentBar directly, because they also look at what it did to the
 * caller's variable.
 */
#include "app/gui/PercentBar.h"

#include <QImage>
#include <QtTest>

class TestPercentBar : public QObject {
    Q_OBJECT

    static void draw(PercentBarWidget& bar, std::int32_t maximum, std::int32_t value) {
        // The by-value parameters let tests pass literals; PercentBar may lower the value it is
        // handed, and here that change is lost with the copy.
        PercentBar(bar, maximum, value);
    }

    // How many pixels of one column of the painted bar have exactly this colour.
    static int pixelsOfColour(const QImage& image, int x, QColor colour) {
        int count = 0;
        // Two rows at the top and bottom are skipped, so a column filled from end to end counts
        // height - 4.
        for (int y = 2; y < image.height() - 2; ++y)
            count += image.pixelColor(x, y) == colour;
        return count;
    }

private slots:
    void figure_data() {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("full") << 100 << 100 << "100%";
        QTest::newRow("empty") << 100 << 0 << "0%";
        QTest::newRow("a quarter of 200") << 200 << 50 << "25%";
        QTest::newRow("12.5 rounds down to even") << 8 << 1 << "12%";
        QTest::newRow("37.5 rounds up to even") << 8 << 3 << "38%";
        QTest::newRow("zero maximum") << 0 << 0 << "0%";
        QTest::newRow("negative value") << 100 << -5 << "-5%";
    }
    void figure() {
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(QString, text);
        // A starting scale of 4000 lies above every value in the rows, so the limit to the
        // previous scale never alters them.
        PercentBarWidget bar(4000);
        draw(bar, maximum, value);
        QCOMPARE(bar.text(), text);
        QCOMPARE(bar.value(), double(value));
        QCOMPARE(bar.scaleWidth(), double(maximum));
    }

    // The first drawing shows its figure even at the scale and value the bar starts with.
    void firstDrawingAtTheStartingScale() {
        PercentBarWidget bar(100);
        draw(bar, 100, 0);
        QCOMPARE(bar.text(), QStringLiteral("0%"));
    }

    void valueAboveMaximumKeepsTheBar() {
        PercentBarWidget bar(4000);
        draw(bar, 200, 50);
        std::int32_t maximum = 100;
        std::int32_t value = 101;
        // 101 exceeds its maximum of 100, so the whole call is ignored: the bar stays at 50 of
        // 200.
        PercentBar(bar, maximum, value);
        QCOMPARE(bar.text(), QStringLiteral("25%"));
        QCOMPARE(bar.value(), 50.0);
        QCOMPARE(bar.scaleWidth(), 200.0);
        QCOMPARE(value, 101);
    }

    void valueIsLimitedToThePreviousScale() {
        PercentBarWidget bar(4000);
        draw(bar, 100, 40);
        std::int32_t maximum = 500;
        // 300 fits the new maximum of 500 but not the previous scale of 100, so it becomes 100,
        // and 100 of 500 gives 20%.
        std::int32_t value = 300;
        PercentBar(bar, maximum, value);
        QCOMPARE(value, 100); // the caller's variable is lowered too
        QCOMPARE(bar.text(), QStringLiteral("20%"));
        QCOMPARE(bar.scaleWidth(), 500.0);
    }

    void fillAndFigureArePainted() {
        PercentBarWidget bar(4000);
        bar.resize(200, 24);
        bar.setBarColor(QColor(0, 0, 200));
        draw(bar, 100, 50);
        const QImage image = bar.grab().toImage();
        const QColor base = bar.palette().color(QPalette::Base);
        QVERIFY(pixelsOfColour(image, 20, QColor(0, 0, 200)) > 10); // left half filled
        QVERIFY(pixelsOfColour(image, 180, base) > 10);             // right half empty
        QCOMPARE(pixelsOfColour(image, 180, QColor(0, 0, 200)), 0);

        // Full: the figure in the middle stands out from the fill.
        draw(bar, 100, 100);
        const QImage full = bar.grab().toImage();
        int differing = 0;
        // Counts what is not fill colour in the 40 middle columns, where the figure is painted.
        for (int x = 80; x < 120; ++x)
            differing += image.height() - 4 - pixelsOfColour(full, x, QColor(0, 0, 200));
        QVERIFY(differing > 10);
        QCOMPARE(pixelsOfColour(full, 10, QColor(0, 0, 200)), full.height() - 4);
    }
};

QTEST_MAIN(TestPercentBar)
#include "tst_percentbar.moc"
