#include "platform/FileFilter.h"
#include "platform/Waits.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void filterFromClassic_data() {
        QTest::addColumn<QString>("classic");
        QTest::addColumn<QString>("qt");
        QTest::newRow("two entries") << "Wave files (*.wav)|*.wav|All Files (*.*)|*.*|"
                                     << "Wave files (*.wav);;All Files (*.*)";
        QTest::newRow("bare descriptions") << "A|*.a|B|*.b|"
                                           << "A (*.a);;B (*.b)";
        QTest::newRow("several patterns") << "Images|*.iso;*.bin|"
                                          << "Images (*.iso *.bin)";
        QTest::newRow("empty") << ""
                               << "";
    }
    void filterFromClassic() {
        QFETCH(QString, classic);
        QFETCH(QString, qt);
        QCOMPARE(QtFilterFromClassic(classic), qt);
    }

    void waitUntilRunsEventsAndStopsWhenDone() {
        bool fired = false;
        QTimer::singleShot(20, [&] { fired = true; });
        QVERIFY(WaitUntil([&] { return fired; }, 5000));
    }

    void waitUntilTimesOut() {
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!WaitUntil([] { return false; }, 50));
        QVERIFY(clock.elapsed() >= 45);
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
