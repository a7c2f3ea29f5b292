/*
 * Tests how the columns of a list share its width. The first part runs the pure calculation
 * FitColumnWidths over a table of cases, with plain pixel numbers and no window. The rest puts
 * ListColumns on a real QTreeWidget and checks that it refits after a change of font or text,
 * fills an empty list and leaves a column alone once the user has sized it. Those tests show the
 * list and let the event loop run before they judge the widths.
 */
#include "app/ColumnWidths.h"
#include "app/gui/ListColumns.h"
#include "app/gui/Twips.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QtTest>

using Widths = QList<int>;
using Marks = QList<bool>;

class TestListColumns : public QObject {
    Q_OBJECT

private slots:
    void fitting_data() {
        QTest::addColumn<Widths>("design");
        QTest::addColumn<Widths>("content");
        QTest::addColumn<int>("available");
        // Widths set by the user: -1 leaves that column to the calculation, and an empty list
        // fixes none.
        QTest::addColumn<Widths>("fixed");
        QTest::addColumn<Widths>("expected");
        QTest::addColumn<Marks>("elidable");
        // Floor for the columns marked elidable; the rows give 0 for the others.
        QTest::addColumn<Widths>("least");
        QTest::newRow("contents fit: design widths, no room left")
            << Widths{100, 50} << Widths{40, 20} << 150 << Widths{} << Widths{100, 50} << Marks{}
            << Widths{};
        QTest::newRow("a wider content grows only its column")
            << Widths{100, 50} << Widths{40, 90} << 100 << Widths{} << Widths{100, 90} << Marks{}
            << Widths{};
        // The design takes 150 of 300. The other 150 is split 2:1 into 100 and 50.
        QTest::newRow("room shared in the design's proportions")
            << Widths{100, 50} << Widths{0, 0} << 300 << Widths{} << Widths{200, 100} << Marks{}
            << Widths{};
        // One pixel is left after 30, and a third of it rounds down to 0, so the last column takes
        // it and the sum is exactly 31.
        QTest::newRow("rounding remainder to the last column")
            << Widths{10, 10, 10} << Widths{} << 31 << Widths{} << Widths{10, 10, 11} << Marks{}
            << Widths{};
        QTest::newRow("room after grown contents")
            << Widths{100, 100} << Widths{150, 0} << 350 << Widths{} << Widths{200, 150} << Marks{}
            << Widths{};
        QTest::newRow("a column sized by the user keeps its width and takes no room")
            << Widths{100, 50} << Widths{300, 0} << 400 << Widths{30, -1} << Widths{30, 370}
            << Marks{} << Widths{};
        QTest::newRow("no room: wider than the list")
            << Widths{100, 50} << Widths{500, 0} << 100 << Widths{} << Widths{500, 50} << Marks{}
            << Widths{};
        // Paths give way to the columns that must be read whole, and take room after them.
        QTest::newRow("path at its design width while the others need the room")
            << Widths{100, 100, 100} << Widths{300, 150, 90} << 350 << Widths{}
            << Widths{100, 150, 100} << Marks{true, false, false} << Widths{};
        QTest::newRow("room goes to the path first, up to its contents")
            << Widths{100, 100, 100} << Widths{300, 150, 90} << 450 << Widths{}
            << Widths{200, 150, 100} << Marks{true, false, false} << Widths{};
        // The path first grows to its contents, 300, which makes 550 in all. A third of the last
        // 50 is 16, and the last column gets the remaining 18.
        QTest::newRow("then the rest in the design's proportions")
            << Widths{100, 100, 100} << Widths{300, 150, 90} << 600 << Widths{}
            << Widths{316, 166, 118} << Marks{true, false, false} << Widths{};
        // The other column needs 150 of 200. That leaves 50, but the path stops at 60, so the
        // columns end up 10 pixels wider than the list.
        QTest::newRow("too narrow: the path gives way down to its least width")
            << Widths{200, 100} << Widths{400, 150} << 200 << Widths{} << Widths{60, 150}
            << Marks{true, false} << Widths{60, 0};
        // The third column takes 200 of 400, so two paths designed for 200 each share the other
        // 200 and shrink to 100, still above their floor of 50.
        QTest::newRow("two paths give way in proportion")
            << Widths{200, 200, 100} << Widths{400, 400, 200} << 400 << Widths{}
            << Widths{100, 100, 200} << Marks{true, true, false} << Widths{50, 50, 0};
        QTest::newRow("a path sized by the user keeps its width")
            << Widths{200, 100} << Widths{400, 150} << 200 << Widths{180, -1} << Widths{180, 150}
            << Marks{true, false} << Widths{60, 0};
    }
    void fitting() {
        QFETCH(Widths, design);
        QFETCH(Widths, content);
        QFETCH(int, available);
        QFETCH(Widths, fixed);
        QFETCH(Widths, expected);
        QFETCH(Marks, elidable);
        QFETCH(Widths, least);
        QCOMPARE(FitColumnWidths(design, content, available, fixed, elidable, least), expected);
    }

    // The game list at a large font: startup, size and name are readable in full.
    void gameListShowsWholeValuesAtTheUsersFont() {
        QTreeWidget list;
        list.setColumnCount(5);
        list.setHeaderLabels({"Game Title", "Startup", "Size", "Type", "Flags"});
        list.resize(320, 200);
        const QList<int> twips{1400, 1070, 720, 540, 560};
        auto* columns = new ListColumns(&list, twips);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        const QStringList row{"Final Fantasy X International", "SLUS_205.63", "3.00 GB", "DVD",
                              "+1+3"};
        list.addTopLevelItem(new QTreeWidgetItem(row));
        QFont big = list.font();
        big.setPointSize(20);
        list.setFont(big);
        // The font changed after the row was added, so the columns must be fitted a second time.
        // The check polls because that may happen only when events are handled; the loop below
        // then expects the other columns to be ready too.
        QTRY_VERIFY(list.columnWidth(1) >= QFontMetrics(big).horizontalAdvance(row[1]));
        for (int column = 0; column < row.size(); ++column)
            QVERIFY2(list.columnWidth(column) >= QFontMetrics(big).horizontalAdvance(row[column]),
                     qPrintable(row[column]));

        // A text that changes later is fitted again.
        list.topLevelItem(0)->setText(2, QStringLiteral("1234567.00 GB"));
        QTRY_VERIFY(list.columnWidth(2) >=
                    QFontMetrics(big).horizontalAdvance(QStringLiteral("1234567.00 GB")));
        Q_UNUSED(columns);
    }

    void emptyListKeepsTheDesignProportionsAndFillsTheList() {
        QTreeWidget list;
        list.setColumnCount(3);
        list.setHeaderLabels({"A", "B", "C"});
        list.resize(900, 200);
        // The list is passed as the parent, so no pointer is kept here.
        new ListColumns(&list, {3000, 1500, 1500}); // wider than the headers' texts
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTRY_COMPARE(list.columnWidth(0) + list.columnWidth(1) + list.columnWidth(2),
                     list.viewport()->width());
        // 3000 to 1500 is 2:1, and the tolerance of 2 pixels allows for rounding when the room is
        // shared out.
        QVERIFY(qAbs(list.columnWidth(0) - 2 * list.columnWidth(1)) <= 2);
        QVERIFY(list.columnWidth(0) >= TwipsToPixels(3000, list));
    }

    void columnSizedByTheUserKeepsItsWidth() {
        QTreeWidget list;
        list.setColumnCount(2);
        list.setHeaderLabels({"A", "B"});
        list.resize(400, 200);
        new ListColumns(&list, {1000, 500});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.header()->resizeSection(0, 33); // as a drag of the header does
        list.addTopLevelItem(new QTreeWidgetItem(QStringList{QString(80, u'x'), "b"}));
        // Gives a pending refit the chance to run. Compared at once, the width could still be 33
        // only because nothing had been fitted yet; 80 letters would ask for far more.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(list.columnWidth(0), 33);
    }
};

QTEST_MAIN(TestListColumns)
#include "tst_listcolumns.moc"
