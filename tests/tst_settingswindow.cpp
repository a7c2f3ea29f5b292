#include "app/gui/Topmost.h"
#include "config/ColorValue.h"
#include "config/FontValue.h"
#include "config/SettingsStore.h"
#include "config/gui/GuiSettingsHandler.h"
#include "config/gui/SettingsWindowHost.h"
#include "config/gui/frmSettings.h"
#include "support/FakeDialogs.h"
#include "support/ReadingOrder.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Stand-ins for the main and status windows: just the controls the settings window reaches.
struct OtherWindows {
    // Declared ahead of the controls because members are initialised in this order and the
    // controls take it as their parent. It also owns them: they are deleted with it, so nothing
    // here deletes the raw pointers.
    QWidget main;
    QLineEdit* txtIP = new QLineEdit(QStringLiteral("10.0.0.5"), &main);
    QPlainTextEdit* txtOutput = new QPlainTextEdit(&main);
    QWidget* picDiskSpace = new QWidget(&main);
    QLabel* lblDiskSpace = new QLabel(QStringLiteral("(no active device)"), &main);
    // Has to come before the two actions, whose initialisers add them to it.
    QMenu* mnuSounds = new QMenu(&main);
    QAction* mnuTaskSound =
        mnuSounds->addAction(QStringLiteral("Sound when task completes: [none]"));
    QAction* mnuTasksSound =
        mnuSounds->addAction(QStringLiteral("Sound when all tasks complete: [none]"));
    QWidget status;
    QLabel* lblStatus = new QLabel(QStringLiteral("Status"), &status);

    // A font of its own lets a test see that a custom font chosen in the settings leaves the
    // output box alone.
    OtherWindows() { txtOutput->setFont(QFont(QStringLiteral("Courier"), 9)); }
    // A test that fails early may leave the menu popped up, so it is closed before its parent
    // goes.
    ~OtherWindows() { mnuSounds->hide(); }

    // These are borrowed pointers, so this object has to outlive the host that gets them. The two
    // labels are not handed over, although the tests expect colours and fonts on them; they can be
    // reached only through their windows.
    SettingsTargets targets() {
        SettingsTargets t;
        t.mainWindow = &main;
        t.statusWindow = &status;
        t.txtOutput = txtOutput;
        t.picDiskSpace = picDiskSpace;
        t.mnuSounds = mnuSounds;
        t.mnuTaskSound = mnuTaskSound;
        t.mnuTasksSound = mnuTasksSound;
        t.txtIP = txtIP;
        return t;
    }
};

// The settings window loaded hidden on the test's config.cfg, as the start-up loads it, with
// stand-ins for the other windows and the dialog double.
struct SettingsBench {
    explicit SettingsBench(const QString& config)
        : settings(config), host(settings, dialogs, others.targets()) {
        // Asking for the window creates it and loads the settings, so a finished bench has already
        // written and applied what loading does.
        host.window();
    }
    // The member order is needed: the host is built last from the three before it and is destroyed
    // first, while they still exist.
    OtherWindows others;
    FakeDialogs dialogs;
    const Settings settings;
    SettingsWindowHost host;
};

// The Active group is named outright, so the result does not depend on whether the window is shown
// or has the focus. Buttons' text colour from the system is expected in this WindowText role as
// well.
QColor textOf(const QWidget* w) {
    return w->palette().color(QPalette::Active, QPalette::WindowText);
}
QColor backOf(const QWidget* w) {
    return w->palette().color(QPalette::Active, QPalette::Button);
}

} // namespace

class TestSettingsWindow : public QObject {
    Q_OBJECT

    SettingsFolders m_files;
    // A new object on each call sees only what is in the file, not what the window's own object
    // may hold.
    QString read(const QString& key) const { return Settings(m_files.config).read(key); }

    // A settings file holding the defaults and the given keys.
    void prepare(const QList<QPair<QString, QString>>& values) {
        // The defaults go first, since writing them afterwards would reset the given keys. Call
        // this before the bench is made, because the window reads the values while loading.
        const Settings settings(m_files.config);
        settings.writeDefaults();
        for (const auto& [key, value] : values)
            settings.write(key, value);
    }

private slots:
    void init() {
        // A failed check in init() makes Qt Test skip the test function, so no test runs on
        // folders that were not set up.
        QVERIFY(m_files.reset());
        // The option starts as "yes" so that a saved "no" can be told from a file that was not
        // written.
        WriteFileBytes(m_files.confPath(), "\"use_compression\" = \"yes\"\n");
    }

    void creationWritesMissingDefaultsAndLoadsHidden() {
        SettingsBench b(m_files.config);
        frmSettings* w = b.host.window();
        QVERIFY(!w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral(" Settings & Tools"));
        QCOMPARE(read(QStringLiteral("IP")), QStringLiteral("192.168.0.10"));
        // The defaults do not contain this key; loading fills it in with the home folder.
        QCOMPARE(read(QStringLiteral("ApplicationData")), m_files.homeFolder());
        QCOMPARE(w->txtApplicationData->text(), m_files.homeFolder());
        QVERIFY(w->chkCloseStatus->isChecked()); // its default is on
        QVERIFY(w->chkStayOnTop->isChecked());
        QVERIFY(IsTopmost(&b.others.main));
        QVERIFY(IsTopmost(w));
        QCOMPARE(b.others.mnuTaskSound->text(),
                 QStringLiteral("Sound when task completes: [none selected]"));
        QCOMPARE(b.others.mnuTasksSound->text(),
                 QStringLiteral("Sound when all tasks complete: [none selected]"));
        // The window is hidden, so isVisible() would be false for all its frames. isVisibleTo()
        // tells whether a frame would show once the window does.
        QVERIFY(w->fmHDL_Dump->isVisibleTo(w));
        QVERIFY(!w->fmGUI->isVisibleTo(w));
        QVERIFY(!w->fmTools->isVisibleTo(w));
        // Custom colours are off by default, and the colour buttons follow that switch.
        QVERIFY(!w->cmdForecolor->isEnabled());
        QVERIFY(b.dialogs.shown().isEmpty());
        // A default or auto-default button in a dialog is pressed by Enter, so none may be one.
        // The loop's b hides the bench of the same name.
        for (QPushButton* b : w->findChildren<QPushButton*>())
            QVERIFY2(!b->autoDefault() && !b->isDefault(), qPrintable(b->objectName()));
    }

    void tabsShowTheirFrame_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("frame");
        QTest::newRow("HDL_Dump") << 0 << "fmHDL_Dump";
        QTest::newRow("GUI") << 1 << "fmGUI";
        QTest::newRow("Tools") << 2 << "fmTools";
    }
    void tabsShowTheirFrame() {
        QFETCH(int, tab);
        QFETCH(QString, frame);
        SettingsBench b(m_files.config);
        frmSettings* w = b.host.window();
        // Tab 0 is already current after loading and selecting it again would send no change
        // signal, so another tab is selected first. For the Tools row this call does the work and
        // the next changes nothing.
        w->TabStrip->setCurrentIndex(2);
        w->TabStrip->setCurrentIndex(tab);
        // All three frames are checked, so a frame left visible behind the right one fails as
        // well.
        for (QGroupBox* f : {w->fmHDL_Dump, w->fmGUI, w->fmTools})
            QCOMPARE(f->isVisibleTo(w), f->objectName() == frame);
        // The host's own way to a tab has to switch the frames just as the tab strip does.
        b.host.SelectTab(0);
        QVERIFY(w->fmHDL_Dump->isVisibleTo(w));
        QVERIFY(!w->fmGUI->isVisibleTo(w));
    }

    // Tab follows each page as it reads, from the tab strip to the buttons below.
    void tabFollowsTheScreen_data() { tabsShowTheirFrame_data(); }
    void tabFollowsTheScreen() {
        QFETCH(int, tab);
        SettingsBench b(m_files.config);
        frmSettings* w = b.host.window();
        // Unlike most tests here this one shows the window and waits for it to be exposed, so that
        // the controls are laid out and visible when their order is compared with the screen.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->TabStrip->setCurrentIndex(tab);
        const QString problem = TabOrderProblem(*w);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The boxes are named by their object names and looked up while the test runs, so renaming one
    // shows up as a failed check rather than a build error.
    void everySwitchIsStoredAtOnce_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::newRow("shutdown PC") << "chkShutdownPC"
                                     << "TurnOffPC";
        QTest::newRow("standby") << "chkStandby"
                                 << "StandbyPC";
        QTest::newRow("PS2 off after jobs") << "chkShutdownPS2"
                                            << "TurnOffPS2";
        QTest::newRow("PS2 off at exit") << "chkClosePS2"
                                         << "ClosePS2";
        QTest::newRow("stay on top") << "chkStayOnTop"
                                     << "StayOnTop";
        QTest::newRow("balloon tips") << "chkBalloonTips"
                                      << "BalloonTips";
        QTest::newRow("close status") << "chkCloseStatus"
                                      << "CloseStatus";
        QTest::newRow("status server") << "chkStatusServer"
                                       << "StatusServer";
        QTest::newRow("colours") << "chkColors"
                                 << "UseColor";
    }
    void everySwitchIsStoredAtOnce() {
        QFETCH(QString, box);
        QFETCH(QString, key);
        SettingsBench b(m_files.config);
        auto* check = b.host.window()->findChild<QCheckBox*>(box);
        QVERIFY(check);
        // The starting state is read and not assumed, because StayOnTop and CloseStatus start on
        // and the others off. For StayOnTop the two clicks store 0 and then 1.
        const bool before = check->isChecked();
        check->click();
        QCOMPARE(read(key), before ? QStringLiteral("0") : QStringLiteral("1"));
        check->click();
        QCOMPARE(read(key), before ? QStringLiteral("1") : QStringLiteral("0"));
    }

    void shutdownAndStandbyExcludeEachOther_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("shutdown");
        QTest::addColumn<bool>("standby");
        QTest::newRow("standby clicked last")
            << QStringList{"chkShutdownPC", "chkStandby"} << false << true;
        QTest::newRow("shutdown clicked last")
            << QStringList{"chkStandby", "chkShutdownPC"} << true << false;
        // The second click clears standby, the third clears shutdown. Both end up off: unchecking
        // one does not bring the other back.
        QTest::newRow("one unchecked again")
            << QStringList{"chkStandby", "chkShutdownPC", "chkShutdownPC"} << false << false;
    }
    void shutdownAndStandbyExcludeEachOther() {
        QFETCH(QStringList, clicks);
        QFETCH(bool, shutdown);
        QFETCH(bool, standby);
        SettingsBench b(m_files.config);
        frmSettings* w = b.host.window();
        for (const QString& name : clicks)
            w->findChild<QCheckBox*>(name)->click();
        QCOMPARE(w->chkShutdownPC->isChecked(), shutdown);
        QCOMPARE(w->chkStandby->isChecked(), standby);
        // The box that was cleared by the other one has to be stored too, or the next start would
        // find both keys on.
        QCOMPARE(read(QStringLiteral("TurnOffPC")),
                 shutdown ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(read(QStringLiteral("StandbyPC")),
                 standby ? QStringLiteral("1") : QStringLiteral("0"));
    }

    // The clicks never store this pair, but a file can hold it. Loading settles it in favour of
    // standby and writes the 0 for TurnOffPC back at once.
    void bothPowerKeysStoredStandbyWins() {
        prepare({{"TurnOffPC", "1"}, {"StandbyPC", "1"}});
        SettingsBench b(m_files.config);
        frmSettings* w = b.host.window();
        QVERIFY(!w->chkShutdownPC->isChecked());
        QVERIFY(w->chkStandby->isChecked());
        QCOMPARE(read(QStringLiteral("TurnOffPC")), QStringLiteral("0"));
        QCOMPARE(read(QStringLiteral("StandbyPC")), QStringLiteral("1"));
    }

    void stayOnTopLeavesHiddenStatusWindowAlone() {
        SettingsBench b(m_files.config);
        frmSettings* w = b.host.window();
        QVERIFY(!IsTopmost(&b.others.status)); // hidden at load: not touched
        // Set by hand so that the next click, which turns the switch off, would visibly clear it
        // if it touched the hidden window.
        SetTopmost(&b.others.status);
        w->chkStayOnTop->click();
        QVERIFY(!IsTopmost(&b.others.main));
        QVERIFY(!IsTopmost(w));
        QVERIFY(IsTopmost(&b.others.status));
        QCOMPARE(read(QStringLiteral("StayOnTop")), QStringLiteral("0"));

        // Once shown, the window is reached by the switch. It is still topmost from before, so the
        // deciding check is the second click, which has to clear it.
        b.others.status.show();
        w->chkStayOnTop->click();
        QVERIFY(IsTopmost(&b.others.status));
        w->chkStayOnTop->click();
        QVERIFY(!IsTopmost(&b.others.status));
        b.others.status.hide();
    }

    void coloursOffThenOnRestoresCustomColours() {
        // Stored as colour references: red in the low byte.
        prepare({{"UseColor", "1"}, {"Backcolor", "255"}, {"Forecolor", "16711680"}});
        SettingsBench b(m_files.config);
        frmSettings* w = b.host.window();
        // 255 is 0x0000FF and fills the low byte, giving red; 16711680 is 0xFF0000 and fills the
        // high one, giving blue.
        const QColor red(255, 0, 0), blue(0, 0, 255);
        QVERIFY(w->cmdBackcolor->isEnabled());
        // The status label is coloured although its window is hidden, unlike the stay-on-top
        // state, which skips a hidden status window.
        for (QWidget* control : QList<QWidget*>{w->chkColors, b.others.lblDiskSpace,
                                                b.others.lblStatus, b.others.txtOutput}) {
            QCOMPARE(textOf(control), blue);
            QCOMPARE(backOf(control), red);
        }
        QCOMPARE(b.others.main.palette().color(QPalette::Window), red);
        // This control lies in the coloured main window but must keep its own colours.
        QVERIFY(backOf(b.others.picDiskSpace) != red);
        QVERIFY(textOf(b.others.picDiskSpace) != blue);

        // Switching off goes back to the system colours on screen only. Both colour keys stay in
        // the file, which is what lets the next click bring red and blue back.
        w->chkColors->click();
        const QPalette system = QApplication::palette();
        QCOMPARE(textOf(b.others.lblDiskSpace),
                 system.color(QPalette::Active, QPalette::ButtonText));
        QCOMPARE(backOf(b.others.lblStatus), system.color(QPalette::Active, QPalette::Button));
        QVERIFY(!w->cmdBackcolor->isEnabled());
        QCOMPARE(read(QStringLiteral("UseColor")), QStringLiteral("0"));
        QCOMPARE(read(QStringLiteral("Backcolor")), QStringLiteral("255"));
        QCOMPARE(read(QStringLiteral("Forecolor")), QStringLiteral("16711680"));

        w->chkColors->click();
        QCOMPARE(textOf(b.others.lblDiskSpace), blue);
        QCOMPARE(backOf(b.others.lblStatus), red);
        QVERIFY(w->cmdForecolor->isEnabled());
    }

    // The switch is on but the file names no colours. Loading adds the missing keys with their
    // defaults, and as these refer to system colours the windows look as they do with the switch
    // off.
    void coloursOnWithoutColourKeysWritesSystemDefaults() {
        WriteFileBytes(m_files.config, "[hdl_dump]\nUseColor=1\n");
        SettingsBench b(m_files.config);
        frmSettings* w = b.host.window();
        QVERIFY(w->chkColors->isChecked());
        QCOMPARE(read(QStringLiteral("Backcolor")), QStringLiteral("-2147483633"));
        QCOMPARE(read(QStringLiteral("Forecolor")), QStringLiteral("-2147483630"));
        const QPalette system = QApplication::palette();
        QCOMPARE(textOf(b.others.lblDiskSpace),
                 system.color(QPalette::Active, QPalette::ButtonText));
        QCOMPARE(backOf(b.others.lblDiskSpace), system.color(QPalette::Active, QPalette::Button));
    }

    void colourPickerStoresColourReference() {
        // With the switch off the colour buttons are disabled, and click() on a disabled button
        // does nothing.
        prepare({{"UseColor", "1"}});
        SettingsBench b(m_files.config);
        frmSettings* w = b.host.window();
        b.dialogs.answerColor(QColor(0x12, 0x34, 0x56));
        w->cmdForecolor->click();
        // Red 0x12 goes to the low byte, green 0x34 to the middle and blue 0x56 to the high one,
        // which gives 0x563412, stored as the decimal text 5649426.
        QCOMPARE(read(QStringLiteral("Forecolor")), QString::number(0x563412));
        QCOMPARE(textOf(b.others.lblStatus), QColor(0x12, 0x34, 0x56));
        b.dialogs.answerColor(std::nullopt);
        w->cmdBackcolor->click(); // cancelled: nothing changes
        QCOMPARE(read(QStringLiteral("Backcolor")), QStringLiteral("-2147483633"));
    }

    // The index column counts only for system colours and the rgb column only for the others; the
    // unused one is filled with 0.
    void colourReferences_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("system");
        QTest::addColumn<int>("index");
        QTest::addColumn<uint>("rgb");
        // As 32 bits this is 0x8000000F: the top bit marks a system colour and the low part is its
        // index, 15. The next row is 0x80000012, index 18.
        QTest::newRow("button face") << "-2147483633" << true << 15 << 0u;
        QTest::newRow("button text") << "-2147483630" << true << 18 << 0u;
        QTest::newRow("red") << "255" << false << 0 << 0xFF0000u;
        QTest::newRow("blue") << "16711680" << false << 0 << 0x0000FFu;
        QTest::newRow("mixed") << "5649426" << false << 0 << 0x123456u;
        QTest::newRow("not a number reads as black") << "abc" << false << 0 << 0u;
    }
    void colourReferences() {
        QFETCH(QString, text);
        QFETCH(bool, system);
        QFETCH(int, index);
        QFETCH(uint, rgb);
        const std::int32_t color = ColorFromText(text);
        QCOMPARE(IsSystemColor(color), system);
        if (system)
            QCOMPARE(SystemColorIndex(color), index);
        else
            QCOMPARE(ColorRefToRgb(color), std::uint32_t(rgb));
        // Turning the colour back into text must give the stored text again. "abc" is left out
        // because it reads as black, whose text cannot be "abc".
        if (!system && text != QLatin1String("abc"))
            QCOMPARE(
                ColorText(ColorRefFromRgb(int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF))),
                text);
    }

    void storedFonts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        // The design font gives no result at all, so the windows keep the font they have. The font
        // dialog's choice and the defaults share this one text format.
        QTest::newRow("design font never applied")
            << "Tahoma,8,False,False," << false << "" << 0 << false << false;
        QTest::newRow("custom") << "Arial,12,True,False," << true << "Arial" << 12 << true << false;
        // 10.5 lies midway and goes to the even 10, while the 13.5 of the restart test goes up to
        // 14.
        QTest::newRow("fraction rounds half to even")
            << "Arial,10.5,False,True," << true << "Arial" << 10 << false << true;
        // Only the exact word "True" switches a style on, so "true" in small letters counts as no.
        QTest::newRow("flags other than True are no")
            << "Arial,11,true,yes," << true << "Arial" << 11 << false << false;
        // Three fields are refused. The comma at the end of the other rows makes an empty fifth
        // field, which does no harm; an empty one among the first four does, as the next row
        // shows.
        QTest::newRow("fewer than four fields")
            << "Arial,12,True" << false << "" << 0 << false << false;
        QTest::newRow("an empty field")
            << "Arial,,True,False," << false << "" << 0 << false << false;
    }
    void storedFonts() {
        QFETCH(QString, text);
        QFETCH(bool, applied);
        const std::optional<StoredFont> font = ParseStoredFont(text);
        QCOMPARE(font.has_value(), applied);
        // Rows without a font end here, so their name, size and style columns are only fillers.
        if (!font)
            return;
        QTEST(font->name, "name");
        QTEST(font->size, "size");
        QTEST(font->bold, "bold");
        QTEST(font->italic, "italic");
    }

    void customFontSurvivesRestart() {
        OtherWindows others;
        FakeDialogs dialogs;
        const Settings settings(m_files.config);
        {
            // The inner block ends the first host and its window, so the second host has to get
            // the font from the stored value.
            SettingsWindowHost host(settings, dialogs, others.targets());
            QFont chosen(QStringLiteral("DejaVu Serif"));
            chosen.setPointSizeF(13.5);
            chosen.setBold(true);
            dialogs.answerFont(chosen);
            host.window()->cmdFont->click();
            QCOMPARE(read(QStringLiteral("Font")), QStringLiteral("DejaVu Serif,13.5,True,False,"));
            // The file keeps the exact 13.5, while the controls get whole points: halfway goes to
            // the even number, 14.
            QCOMPARE(others.lblStatus->font().pointSize(), 14);
        }
        // The next run.
        OtherWindows next;
        SettingsWindowHost host(settings, dialogs, next.targets());
        frmSettings* w = host.window();
        for (QWidget* control : QList<QWidget*>{w->chkColors, next.lblDiskSpace, next.lblStatus}) {
            QCOMPARE(control->font().family(), QStringLiteral("DejaVu Serif"));
            QCOMPARE(control->font().pointSize(), 14);
            QVERIFY(control->font().bold());
        }
        // The output box keeps its Courier, and the main window's own font stays unchanged too.
        // The font is set on the single controls rather than inherited from the window.
        QCOMPARE(next.txtOutput->font().family(), QStringLiteral("Courier"));
        QVERIFY(next.main.font().family() != QStringLiteral("DejaVu Serif"));

        // Defaults store the design font, but the windows keep the custom one until the next run.
        dialogs.answerMessage(MessageAnswer::Yes);
        // The stored text becomes the design font, for which ParseStoredFont() returns nothing.
        // There is no font to apply, so the controls stay as they are.
        w->cmdDefaults->click();
        QCOMPARE(read(QStringLiteral("Font")), QStringLiteral("Tahoma,8,False,False,"));
        QCOMPARE(next.lblStatus->font().family(), QStringLiteral("DejaVu Serif"));
    }

    // For the font an empty value counts like a missing key: loading replaces it with the default
    // text.
    void emptyFontValueIsWrittenBack() {
        prepare({{"Font", ""}});
        SettingsBench b(m_files.config);
        QCOMPARE(read(QStringLiteral("Font")), QStringLiteral("Tahoma,8,False,False,"));
    }

    void useDefaultsResetsBothAndKeepsApplicationData() {
        prepare({{"StayOnTop", "0"},
                 {"UseColor", "1"},
                 {"Backcolor", "255"},
                 {"TaskSound", "/s/a.wav"},
                 {"ClosePS2", "1"},
                 {"DefaultISO", "/isos/"},
                 {"IP", "10.9.9.9"}});
        // The options differ from what the defaults set, apart from the naming scheme, so a reset
        // can be told from a value that was simply left.
        WriteFileBytes(m_files.confPath(),
                       "\"use_compression\" = \"yes\"\n\"enable_aspi\" = \"yes\"\n"
                       "\"partition_naming\" = \"toxicos\"\n\"target_kbps\" = \"99\"\n");
        SettingsBench b(m_files.config);
        frmSettings* w = b.host.window();
        // Proves that the file was loaded; otherwise the unchecked box further down would say
        // nothing about the reset.
        QVERIFY(w->chkUseCompression->isChecked());
        QCOMPARE(b.others.mnuTaskSound->text(),
                 QStringLiteral("Sound when task completes: /s/a.wav"));

        // First the refusal: the question is asked, but neither the tool's options nor the stored
        // keys may change.
        b.dialogs.answerMessage(MessageAnswer::No);
        w->cmdDefaults->click();
        QCOMPARE(b.dialogs.lastMessage()->text, GuiSettingsHandler::DefaultsQuestion());
        QCOMPARE(b.dialogs.lastMessage()->icon, MessageIcon::Exclamation);
        QCOMPARE(b.dialogs.lastMessage()->buttons, MessageButtons::YesNo);
        QVERIFY(w->chkUseCompression->isChecked());
        QCOMPARE(read(QStringLiteral("ClosePS2")), QStringLiteral("1"));

        b.dialogs.answerMessage(MessageAnswer::Yes);
        w->cmdDefaults->click();
        // The program's own table serves here, as the point is that each of its keys was written
        // again, not what the values are.
        for (const DefaultSetting& d : kDefaultSettings)
            QCOMPARE(read(QLatin1String(d.key)), QLatin1String(d.value));
        QCOMPARE(read(QStringLiteral("ApplicationData")), m_files.homeFolder());
        QVERIFY(!w->chkUseCompression->isChecked());
        QVERIFY(!w->chkEnableASPI->isChecked());
        QVERIFY(w->chkLimit28bit->isChecked());
        QVERIFY(w->chkToxicOS->isChecked()); // left as it was
        QCOMPARE(w->txtTargetkbps->text(), QStringLiteral("2300"));
        QCOMPARE(b.others.txtIP->text(), QStringLiteral("192.168.0.10"));
        QCOMPARE(w->txtDiscDatabase->text(),
                 m_files.homeFolder() + QLatin1String(".hdl_dump.list"));
        // Writing the file is not enough: the controls, the topmost state, the menu captions and
        // the colours have to follow the new values in the same step.
        QVERIFY(w->chkStayOnTop->isChecked());
        QVERIFY(IsTopmost(&b.others.main));
        QVERIFY(!w->chkColors->isChecked());
        QVERIFY(!w->chkClosePS2->isChecked());
        QCOMPARE(b.others.mnuTaskSound->text(),
                 QStringLiteral("Sound when task completes: [none selected]"));
        QCOMPARE(textOf(b.others.lblStatus),
                 QApplication::palette().color(QPalette::Active, QPalette::ButtonText));
        // The tool file waits for the next saving close.
        QVERIFY(ReadFileBytes(m_files.confPath()).contains("\"use_compression\" = \"yes\""));

        // This close saves, so the reset options reach the tool's file only now. The naming scheme
        // was not reset and is written as loaded, and last_ip carries the default address.
        w->cmdExit->click();
        const QByteArray saved = ReadFileBytes(m_files.confPath());
        QVERIFY(saved.contains("\"use_compression\" = \"no\"\n"));
        QVERIFY(saved.contains("\"enable_aspi\" = \"no\"\n"));
        QVERIFY(saved.contains("\"partition_naming\" = \"toxicos\"\n"));
        QVERIFY(saved.contains("\"last_ip\" = \"192.168.0.10\"\n"));
    }

    // The window remembers whether closing saves. It does so from the start and after Exit, and
    // stops once "Exit without Saving" was used; a close by other means follows that state.
    void closingFollowsTheLastExitButton() {
        SettingsBench b(m_files.config);
        frmSettings* w = b.host.window();
        w->show();
        w->chkUseCompression->setChecked(false);
        w->cmdExit->click();
        QVERIFY(!w->isVisible());
        QVERIFY(ReadFileBytes(m_files.confPath()).contains("\"use_compression\" = \"no\""));

        // Reopened and closed by its close box: written again from the tab.
        WriteFileBytes(m_files.confPath(), "\"target_kbps\" = \"1\"\n");
        w->show();
        // The file says 1 at this point, so the 777 found after closing can only have come from
        // this field.
        w->txtTargetkbps->setText(QStringLiteral("777"));
        // close() returns false because the window refuses the close and hides itself instead. The
        // host therefore keeps the same window, with its state, for the next opening.
        QVERIFY(!w->close());
        QVERIFY(!w->isVisible());
        QVERIFY(b.host.existingWindow() == w);
        QVERIFY(ReadFileBytes(m_files.confPath()).contains("\"target_kbps\" = \"777\""));

        // The program's exit closes the hidden window the same way.
        w->txtTargetkbps->setText(QStringLiteral("888"));
        b.host.CloseWindow();
        QVERIFY(ReadFileBytes(m_files.confPath()).contains("\"target_kbps\" = \"888\""));

        // "Exit without Saving" turns the writing off for every later close.
        w->show();
        w->txtTargetkbps->setText(QStringLiteral("999"));
        w->cmdExitNoSave->click();
        QVERIFY(!w->isVisible());
        // The window is already hidden and this second close is not made by the button, yet 999
        // must not be written; the file keeps the 888 saved earlier.
        w->close();
        QVERIFY(ReadFileBytes(m_files.confPath()).contains("\"target_kbps\" = \"888\""));
        QVERIFY(b.dialogs.messageTexts().isEmpty());
    }

    // An invalid QVariant stands for a cancelled dialog, which a plain text column could not tell
    // from an empty answer.
    void diskDatabasePicker_data() {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the tool's file") << QVariant(QStringLiteral("/x/.hdl_dump.list")) << true;
        // Only the file name counts, not its folder, and its case does not matter. Even without
        // the leading dot this name is accepted, and it is taken over exactly as given.
        QTest::newRow("name in capitals") << QVariant(QStringLiteral("/x/HDL_DUMP.LIST")) << true;
        QTest::newRow("another name") << QVariant(QStringLiteral("/x/games.list")) << false;
        QTest::newRow("cancelled") << QVariant() << false;
    }
    void diskDatabasePicker() {
        QFETCH(QVariant, answer);
        QFETCH(bool, taken);
        SettingsBench b(m_files.config);
        frmSettings* w = b.host.window();
        w->txtDiscDatabase->setText(QStringLiteral("before"));
        b.dialogs.answerText(answer.isValid() ? std::optional<QString>(answer.toString())
                                              : std::nullopt);
        w->cmdDiskDatabase->click();
        QCOMPARE(b.dialogs.shown().size(), 1);
        const FileDialogRequest& request = b.dialogs.shown()[0].request;
        QVERIFY(request.mustExist);
        // The file's name begins with a dot, so a dialog that hides such files could not offer it.
        QVERIFY(request.showHidden);
        QCOMPARE(request.initialDir, m_files.homeFolder());
        QCOMPARE(request.filter, QStringLiteral("HDL_Dump Disk Database|.hdl_dump.list|"));
        QCOMPARE(w->txtDiscDatabase->text(), taken ? answer.toString() : QStringLiteral("before"));
    }

    void gameIsoFolderPicker() {
        SettingsBench b(m_files.config);
        frmSettings* w = b.host.window();
        b.dialogs.answerText(QStringLiteral("/media/games"));
        w->cmdDefaultISO->click();
        QCOMPARE(b.dialogs.shown()[0].text, QStringLiteral("Select PS2 Game ISO directory"));
        // The folder is stored with a slash at its end, added to the "/media/games" that the
        // dialog returned.
        QCOMPARE(read(QStringLiteral("DefaultISO")), QStringLiteral("/media/games/"));
        QCOMPARE(w->txtDefaultISO->text(), QStringLiteral("/media/games/"));
        // The one prepared answer is used up by now, so this click gets none and the stored folder
        // stays.
        w->cmdDefaultISO->click(); // cancelled
        QCOMPARE(read(QStringLiteral("DefaultISO")), QStringLiteral("/media/games/"));
    }

    void soundsButtonPopsUpTheSoundMenu() {
        SettingsBench b(m_files.config);
        frmSettings* w = b.host.window();
        w->show();
        // The click has to return while the menu is still open. A menu run with exec() would block
        // here until it was closed.
        w->cmdSounds->click();
        QVERIFY(b.others.mnuSounds->isVisible());
        b.others.mnuSounds->hide();
        w->hide();
    }
};

// Widgets need a full QApplication, so the variant without a GUI would not do here.
QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
