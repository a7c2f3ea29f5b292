// Where the program's windows go: centred by their real size and kept on their screen, also
// after a larger font or after becoming topmost.
#include "app/WindowPlacement.h"
#include "app/gui/Topmost.h"
#include "app/gui/WindowPlace.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

// Checks window placement in two ways. CentredOn and KeptOnScreen get plain rectangles from data
// tables, so their results don't depend on the display the tests run on. The other tests show real
// widgets and compare frame geometry, flags and the native window before and after a call. Each of
// those builds its own window on the stack, so no state passes from one test to the next.
class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void centredOn_data() {
        QTest::addColumn<QRect>("over");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1600, 900);
        // Half the difference in size is added to the corner of the rectangle beneath: x = 400 +
        // (800 - 300) / 2 = 650, y = 200 + (400 - 200) / 2 = 300.
        QTest::newRow("fits: plain centre")
            << QRect(400, 200, 800, 400) << QSize(300, 200) << screen << QPoint(650, 300);
        // Plain centring gives x = 1100, and 1100 + 600 passes the edge at 1600, so x is pulled
        // back to 1600 - 600 = 1000.
        QTest::newRow("would leave the right edge")
            << QRect(1200, 200, 400, 400) << QSize(600, 200) << screen << QPoint(1000, 300);
        QTest::newRow("would leave the top: title bar stays on screen")
            << QRect(400, 0, 800, 100) << QSize(300, 400) << screen << QPoint(650, 0);
        QTest::newRow("would leave the bottom")
            << QRect(400, 800, 800, 100) << QSize(300, 400) << screen << QPoint(650, 500);
        // Both edges can't fit: centring and aligning the bottom each give y = -100. The top edge
        // must win, so y is 0 and the overflow goes below.
        QTest::newRow("taller than the screen: top left on it")
            << QRect(400, 200, 800, 400) << QSize(300, 1000) << screen << QPoint(650, 0);
        // The limits are the screen's own origin, not zero: centring gives (1550, -10), which is
        // raised to (1600, 32).
        QTest::newRow("second screen to the right, with a panel on top")
            << QRect(1700, 40, 200, 200) << QSize(500, 300) << QRect(1600, 32, 1920, 1048)
            << QPoint(1600, 32);
    }
    void centredOn() {
        QFETCH(QRect, over);
        QFETCH(QSize, frame);
        QFETCH(QRect, screen);
        QFETCH(QPoint, expected);
        QCOMPARE(CentredOn(over, frame, screen), expected);
    }

    void keptOnScreen_data() {
        QTest::addColumn<QRect>("frame");
        // The least size the frame may be shrunk to; it matters only when the frame is larger than
        // the screen.
        QTest::addColumn<QSize>("smallest");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("expected");
        const QRect screen(0, 0, 1544, 900);
        QTest::newRow("on screen: unchanged")
            << QRect(100, 100, 800, 400) << QSize(600, 300) << screen << QRect(100, 100, 800, 400);
        // 600 + 1100 = 1700 passes 1544, so x becomes 1544 - 1100 = 444 and the size stays.
        QTest::newRow("grown past the right edge: moved back")
            << QRect(600, 100, 1100, 400) << QSize(1100, 400) << screen
            << QRect(444, 100, 1100, 400);
        QTest::newRow("wider than the screen, may shrink: shrunk to it")
            << QRect(56, 100, 1764, 400) << QSize(900, 400) << screen << QRect(0, 100, 1544, 400);
        // The width can't go below 1764, so 220 pixels stay off the right side while the left edge
        // sits at 0.
        QTest::newRow("wider than the screen even at its smallest: left edge on screen")
            << QRect(56, 100, 1764, 400) << QSize(1764, 400) << screen << QRect(0, 100, 1764, 400);
        QTest::newRow("bottom below the screen: moved up")
            << QRect(100, 700, 600, 500) << QSize(600, 500) << screen << QRect(100, 400, 600, 500);
        QTest::newRow("title bar above the screen: moved down")
            << QRect(100, -30, 600, 500) << QSize(600, 500) << screen << QRect(100, 0, 600, 500);
    }
    void keptOnScreen() {
        QFETCH(QRect, frame);
        QFETCH(QSize, smallest);
        QFETCH(QRect, screen);
        QFETCH(QRect, expected);
        QCOMPARE(KeptOnScreen(frame, smallest, screen), expected);
    }

    // Becoming topmost (or leaving the top band) neither moves the window nor makes a new one
    // that the desktop would place again.
    void topmostKeepsThePlace() {
        QWidget window;
        window.setGeometry(150, 120, 300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect frame = window.frameGeometry();
        // Read after show(), since a widget has no window handle until its native window exists.
        // The same pointer later proves that the window was not recreated.
        const QWindow* native = window.windowHandle();
        SetTopmost(&window);
        QVERIFY(IsTopmost(&window));
        QVERIFY(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(window.windowHandle(), native);
        QVERIFY(window.isVisible());
        QCOMPARE(window.frameGeometry(), frame);
        ClearTopmost(&window);
        QVERIFY(!IsTopmost(&window));
        QVERIFY(!window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(window.windowHandle(), native);
        QCOMPARE(window.frameGeometry(), frame);
    }

    void topmostBeforeTheFirstShow() {
        QWidget window;
        // No native window exists yet, so the request has to be remembered and reach the window
        // that show() creates.
        SetTopmost(&window);
        QVERIFY(IsTopmost(&window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // A font that makes a window wider than the room to the right of it: the window comes
    // back onto the screen, as wide as its contents need.
    void largerFontKeepsTheWindowOnScreen() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* label = new QLabel(QStringLiteral("Kestova keeps every window on its screen"));
        layout->addWidget(label);
        const QRect area = ScreenAreaOf(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Leaves only a few pixels free on the right, so any real growth in width crosses the
        // screen edge.
        window.move(area.right() - window.frameGeometry().width() - 5, area.top() + 40);
        QFont large = label->font();
        large.setPointSize(large.pointSize() * 3);
        label->setFont(large);
        // The test runs no event loop after the font change, so this call must itself see the new
        // size the layout needs.
        KeepWindowOnScreen(window);
        QVERIFY(window.width() >= label->sizeHint().width());
        QVERIFY2(area.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())));
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
