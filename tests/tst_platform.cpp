/*
 * Checks three platform helpers on real events and signals: the conversion of classic file-dialog
 * filters to Qt's form, waiting with a time limit, and turning process signals into Qt signals.
 * The filter and signal tests are driven by the rows of their _data slots. The signal test depends
 * on its order: a StopSignals object must be valid before a signal is raised, because the default
 * action would end the test process.
 */
#include "platform/FileFilter.h"
#include "platform/StopSignals.h"
#include "platform/Waits.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <csignal>

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void filterFromClassic_data() {
        QTest::addColumn<QString>("classic");
        QTest::addColumn<QString>("qt");
        // A description that already shows its pattern is kept as it is, while "A|*.a|" in the
        // next row gains one and becomes "A (*.a)".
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
        // The timer can fire only if WaitUntil processes events while it waits, so a plain sleep
        // would fail here.
        QTimer::singleShot(20, [&] { fired = true; });
        QVERIFY(WaitUntil([&] { return fired; }, 5000));
    }

    void waitUntilTimesOut() {
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!WaitUntil([] { return false; }, 50));
        // Allows 5 ms below the 50 ms limit for timer inaccuracy.
        QVERIFY(clock.elapsed() >= 45);
    }

    // The system's requests to end arrive on the event loop, once: the handler is then the
    // default again, and with the object gone it is the default too.
    void stopRequestsArriveOnTheEventLoop_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("session ends") << SIGTERM;
        QTest::newRow("terminal gone") << SIGHUP;
        QTest::newRow("CTRL+C") << SIGINT;
    }
    void stopRequestsArriveOnTheEventLoop() {
        QFETCH(int, signalNumber);
        struct sigaction before {};
        {
            StopSignals stops;
            QVERIFY(stops.isValid());
            QVERIFY(!StopSignals().isValid()); // one at a time
            QSignalSpy requested(&stops, &StopSignals::stopRequested);
            QCOMPARE(::raise(signalNumber), 0);
            QVERIFY(requested.wait(5000));
            // The signal's argument is the system's signal number.
            QCOMPARE(requested.takeFirst().at(0).toInt(), signalNumber);
            ::sigaction(signalNumber, nullptr, &before);
            QVERIFY(before.sa_handler == SIG_DFL);
        }
        struct sigaction after {};
        ::sigaction(SIGTERM, nullptr, &after);
        // SIGTERM is read in every row: where another signal was raised, only the destruction of
        // stops can have restored its default.
        QVERIFY(after.sa_handler == SIG_DFL);
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
