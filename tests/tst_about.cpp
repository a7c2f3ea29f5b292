/*
 * Tests the About window through the handler that opens it: the version word cut from the main
 * window's title, the text typed in step by step, and the links. A press of cmdAbout returns only
 * when the typing has ended, so the tests that step in part-way start a 1 ms timer first and act
 * from its callback, which runs from the typing loop's event processing. FakeDesktop records the
 * addresses the links ask for.
 */
#include "app/VersionWord.h"
#include "app/gui/AboutHandler.h"
#include "app/gui/Topmost.h"
#include "app/gui/frmAbout.h"
#include "app/gui/frmMain.h"
#include "platform/Waits.h"
#include "support/FakePlatform.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function and data row, and cleanup()
    // after a failed one too, so the 0.05 scale does not outlast a test.
    void init() { SetWaitScale(0.05); }
    void cleanup() { SetWaitScale(1.0); }

    void versionWord_data();
    void versionWord();

    void opensWithTheVersionOnTopAndTypesTheWholeText();
    void versionWordIgnoresTheStatusServerSuffix();
    void secondPressWhileOpenDoesNotRestartTheTyping();
    void closingStopsTheTyping();
    void linksOpenTheirAddresses_data();
    void linksOpenTheirAddresses();
};

void TestAbout::versionWord_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("word");
    QTest::newRow("main caption") << " Kestova v1.5 by Orvell"
                                  << "v1.5";
    QTest::newRow("status server suffix") << " Kestova v1.5 by Orvell - Status Server: 192.168.0.2"
                                          << "v1.5";
    QTest::newRow("version last") << "Kestova v2.0"
                                  << "v2.0";
    QTest::newRow("only the first blank-v counts") << "x vA vB"
                                                   << "vA";
    // The v in Kestova and in Orvell follows a letter, not a blank, so no word qualifies and the
    // result is empty.
    QTest::newRow("a v inside a word is not the version") << "Kestova by Orvell"
                                                          << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestAbout::versionWord() {
    QFETCH(QString, caption);
    QFETCH(QString, word);
    QCOMPARE(VersionWord(caption), word);
}

void TestAbout::opensWithTheVersionOnTopAndTypesTheWholeText() {
    frmMain window;
    FakeDesktop desktop;
    AboutHandler about(window, desktop);
    window.cmdAbout->click(); // returns when the text is typed
    frmAbout* shown = about.window();
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->windowTitle(), QStringLiteral(" About..."));
    QCOMPARE(shown->Label1->text(), QStringLiteral("Kestova"));
    QCOMPARE(shown->Label2->text(), QStringLiteral("v1.5"));
    QVERIFY(IsTopmost(shown));
    QCOMPARE(shown->txtAbout->toPlainText(), AboutHandler::AcknowledgementText());
    QVERIFY(!about.isTyping());
}

void TestAbout::versionWordIgnoresTheStatusServerSuffix() {
    frmMain window;
    // Follows the suffix from the window title to Label2, where versionWord() tests the function
    // alone. The title is set before the handler is made and the window opened.
    window.setWindowTitle(QStringLiteral(" Kestova v1.5 by Orvell - Status Server Running"));
    FakeDesktop desktop;
    AboutHandler about(window, desktop);
    about.cmdAbout_Click();
    QCOMPARE(about.window()->Label2->text(), QStringLiteral("v1.5"));
}

void TestAbout::secondPressWhileOpenDoesNotRestartTheTyping() {
    frmMain window;
    FakeDesktop desktop;
    AboutHandler about(window, desktop);
    QString typedAtSecondPress;
    QString typedAfterSecondPress;
    // Pressed again part-way through the typing, from the typing loop's event processing, as a
    // user's click would be.
    QTimer poll;
    poll.setInterval(1);
    connect(&poll, &QTimer::timeout, &window, [&] {
        // The window may not exist at the first ticks, and more than 10 characters must be there
        // so that the second press falls inside the typing.
        if (!about.window() || about.window()->txtAbout->toPlainText().size() <= 10)
            return;
        // Stopped before the click, so that a further tick during it cannot press once more.
        poll.stop();
        typedAtSecondPress = about.window()->txtAbout->toPlainText();
        window.cmdAbout->click(); // returns at once: the window is open
        typedAfterSecondPress = about.window()->txtAbout->toPlainText();
    });
    poll.start();
    window.cmdAbout->click();
    // Without this check a poll that never got to press would leave two empty strings, which
    // compare equal below.
    QVERIFY(typedAtSecondPress.size() > 10);
    QCOMPARE(typedAfterSecondPress, typedAtSecondPress); // not emptied, nothing typed meanwhile
    QCOMPARE(about.window()->txtAbout->toPlainText(), AboutHandler::AcknowledgementText());
}

void TestAbout::closingStopsTheTyping() {
    frmMain window;
    FakeDesktop desktop;
    AboutHandler about(window, desktop);
    QTimer poll;
    poll.setInterval(1);
    connect(&poll, &QTimer::timeout, &window, [&] {
        if (about.window() && !about.window()->txtAbout->toPlainText().isEmpty()) {
            poll.stop();
            about.closeWindow();
        }
    });
    poll.start();
    window.cmdAbout->click();     // returns once the window is gone
    // The window may be unloaded by a later event, so the check is repeated while events are
    // processed.
    QTRY_VERIFY(!about.window()); // closing unloads it
    QVERIFY(!about.isTyping());
    // Opened again, it starts from an empty box.
    about.cmdAbout_Click();
    QCOMPARE(about.window()->txtAbout->toPlainText(), AboutHandler::AcknowledgementText());
}

void TestAbout::linksOpenTheirAddresses_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("tip");
    // The first two rows share an address and differ in their tips; in the last two the tip is the
    // address itself.
    QTest::newRow("tool") << "Label4"
                          << "hdl_dump v0.8.6" << AboutHandler::ToolHomePage
                          << "Recommended version of HDL_Dump to use.";
    QTest::newRow("console server") << "Label5"
                                    << "hdld_svr v0.8.5" << AboutHandler::ToolHomePage
                                    << "Recommended version of hdld_svr.elf to use.";
    QTest::newRow("community") << "lblPS2Scene" << AboutHandler::CommunityName
                               << AboutHandler::CommunitySite << AboutHandler::CommunitySite;
    QTest::newRow("release thread")
        << "lblThread"
        << "GUI Release Thread" << AboutHandler::ReleaseThread << AboutHandler::ReleaseThread;
}

void TestAbout::linksOpenTheirAddresses() {
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, url);
    QFETCH(QString, tip);
    frmMain window;
    FakeDesktop desktop;
    AboutHandler about(window, desktop);
    about.cmdAbout_Click();
    // Found by object name, so one test serves all rows; a missing label gives null and ends the
    // row at the next check.
    auto* link = about.window()->findChild<QLabel*>(label);
    QVERIFY(link);
    QCOMPARE(link->text(), text);
    QCOMPARE(link->toolTip(), tip);
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(link, Qt::LeftButton);
    // The whole list is compared, so a click that opened the address twice would fail too.
    QCOMPARE(desktop.calls, QStringList{QStringLiteral("url ") + url});
    // From the keyboard as well.
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Return);
    // The key must add a second call: the last entry alone would still match if it did nothing, as
    // the click left the same address there.
    QCOMPARE(desktop.calls.size(), 2);
    QCOMPARE(desktop.calls.constLast(), QStringLiteral("url ") + url);
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
