/*
 * Builds the controls of the settings window and lays them out, leaving what they do to other
 * classes. The constructor goes page by page, first creating the controls of a frame and then its
 * layout, and ends with the common buttons, the tab order and the size. Small helpers give the
 * controls their object names and the names a screen reader speaks. No signal is connected here:
 * SettingsWindowHost and ToolConfigHandler attach to the controls directly, and closeEvent()
 * passes a close on as a request.
 */
#include "config/gui/frmSettings.h"

#include "app/gui/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Returns the widget it was given, with its own type, so that creating, naming and storing a
// control fit in one expression. An empty accessible name is not set, which leaves Qt to fall back
// on the text of the widget.
template <typename T> T* named(T* widget, const char* name, const QString& accessibleName) {
    widget->setObjectName(QLatin1String(name));
    if (!accessibleName.isEmpty())
        widget->setAccessibleName(accessibleName);
    return widget;
}

// Without an accessible name of its own a button is announced by its caption, less any outer
// spaces. The "..." buttons need the explicit name, since their caption says nothing when spoken.
QPushButton* button(QWidget* parent, const char* name, const QString& caption,
                    const QString& accessibleName = QString()) {
    auto* b = named(new QPushButton(caption, parent), name,
                    accessibleName.isEmpty() ? caption.trimmed() : accessibleName);
    // In a dialog, an automatic or default button answers Enter pressed in another control, such
    // as a line edit. Both are switched off so that a button acts only when it is used itself.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// The caption may use extra spaces for its looks; the accessible name has them collapsed. "Limit
// to 28bit  (HDD is <= 128GB)" is announced with a single space before the bracket.
QCheckBox* check(QWidget* parent, const char* name, const QString& caption) {
    return named(new QCheckBox(caption, parent), name, caption.simplified());
}

// The letter after "&" in a caption becomes a shortcut that moves the focus to the buddy, so the
// buddy must be created before its label. A null buddy is for a heading that belongs to no single
// control.
QLabel* label(QWidget* parent, const char* name, const QString& caption, QWidget* buddy) {
    auto* l = named(new QLabel(caption, parent), name, QString());
    l->setBuddy(buddy);
    return l;
}

// A read-only box still lets its text be selected and copied; only typing is refused, so its value
// changes through code alone.
QLineEdit* edit(QWidget* parent, const char* name, const QString& accessibleName, bool readOnly) {
    auto* e = named(new QLineEdit(parent), name, accessibleName);
    e->setReadOnly(readOnly);
    return e;
}

// The group box gets no visible title, so the accessible name is the only one it carries.
QGroupBox* frame(QWidget* parent, const char* name, const QString& accessibleName) {
    auto* f = named(new QGroupBox(parent), name, accessibleName);
    return f;
}

} // namespace

// Qt::Window makes this a window of its own even when a parent is given. The constructor does not
// show it; that is left to the caller.
frmSettings::frmSettings(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral(" Settings & Tools"));

    TabStrip = named(new QTabBar(this), "TabStrip", QStringLiteral("Settings pages"));
    // Both the order and the captions matter. SettingsWindowHost::SelectTab() counts on the
    // indexes 0, 1 and 2, and showFrameOf() compares the captions "HDL_Dump" and "GUI" exactly,
    // showing the Tools frame for anything else. Renaming a tab here alone would bring up the
    // wrong frame.
    TabStrip->addTab(QStringLiteral("HDL_Dump"));
    TabStrip->addTab(QStringLiteral("GUI"));
    TabStrip->addTab(QStringLiteral("Tools"));
    TabStrip->setExpanding(false);

    // HDL_Dump tab: the tool's own options.
    fmHDL_Dump = frame(this, "fmHDL_Dump", QStringLiteral("HDL_Dump options"));
    // The controls are children of their frame, so hiding the frame hides them all and takes them
    // out of the Tab sequence.
    txtApplicationData =
        edit(fmHDL_Dump, "txtApplicationData", QStringLiteral("Application Data Path"), true);
    lblApplicationData = label(fmHDL_Dump, "lblApplicationData",
                               QStringLiteral("&Application Data Path:"), txtApplicationData);
    cmdApplicationData = button(fmHDL_Dump, "cmdApplicationData", QStringLiteral("..."),
                                QStringLiteral("Browse for the Application Data folder"));
    txtDiscDatabase =
        edit(fmHDL_Dump, "txtDiscDatabase", QStringLiteral("Disc Database File"), false);
    lblDiscDatabase = label(fmHDL_Dump, "lblDiscDatabase", QStringLiteral("&Disc Database File:"),
                            txtDiscDatabase);
    cmdDiskDatabase = button(fmHDL_Dump, "cmdDiskDatabase", QStringLiteral("..."),
                             QStringLiteral("Browse for the disc database file"));
    chkToxicOS = check(fmHDL_Dump, "chkToxicOS", QStringLiteral("Use ToxicOS Partition Naming"));
    chkLimit28bit =
        check(fmHDL_Dump, "chkLimit28bit", QStringLiteral("Limit to 28bit  (HDD is <= 128GB)"));
    chkEnableASPI = check(fmHDL_Dump, "chkEnableASPI", QStringLiteral("Enable ASPI"));
    chkAutoThrottle = check(fmHDL_Dump, "chkAutoThrottle", QStringLiteral("Auto-Throttle"));
    chkUseCompression = check(fmHDL_Dump, "chkUseCompression", QStringLiteral("Use Compression"));
    txtTargetkbps = edit(fmHDL_Dump, "txtTargetkbps", QStringLiteral("Target kbps"), false);
    lblTargetkbps =
        label(fmHDL_Dump, "lblTargetkbps", QStringLiteral("Target &kbps:"), txtTargetkbps);
    // Never placed in the layout and kept invisible: ToolConfigHandler::BrowseAppDataFolder() puts
    // the folder its picker starts from in here.
    txtDefaultPath = edit(fmHDL_Dump, "txtDefaultPath", QString(), true);
    txtDefaultPath->setVisible(false);
    // The tool's design state before any file is read.
    chkEnableASPI->setChecked(true);
    chkLimit28bit->setChecked(true);
    {
        // Column 0 holds the text boxes and takes all spare width, while column 1 stays as wide as
        // the "..." buttons. Labels and check boxes span both columns.
        auto* grid = new QGridLayout(fmHDL_Dump);
        grid->addWidget(lblApplicationData, 0, 0, 1, 2);
        grid->addWidget(txtApplicationData, 1, 0);
        grid->addWidget(cmdApplicationData, 1, 1);
        grid->addWidget(lblDiscDatabase, 2, 0, 1, 2);
        grid->addWidget(txtDiscDatabase, 3, 0);
        grid->addWidget(cmdDiskDatabase, 3, 1);
        grid->addWidget(chkToxicOS, 4, 0, 1, 2);
        grid->addWidget(chkLimit28bit, 5, 0, 1, 2);
        grid->addWidget(chkEnableASPI, 6, 0, 1, 2);
        grid->addWidget(chkAutoThrottle, 7, 0, 1, 2);
        grid->addWidget(chkUseCompression, 8, 0, 1, 2);
        auto* kbps = new QHBoxLayout;
        kbps->addWidget(lblTargetkbps);
        kbps->addWidget(txtTargetkbps);
        kbps->addStretch(1);
        grid->addLayout(kbps, 9, 0, 1, 2);
        // Row 10 is empty and takes the spare height, which keeps rows 0 to 9 together at the top.
        grid->setRowStretch(10, 1);
        grid->setColumnStretch(0, 1);
    }

    // GUI tab: the program's own options, stored the moment they change.
    fmGUI = frame(this, "fmGUI", QStringLiteral("GUI options"));
    chkShutdownPC =
        check(fmGUI, "chkShutdownPC", QStringLiteral("Shutdown PC when all jobs are complete"));
    chkStandby =
        check(fmGUI, "chkStandby", QStringLiteral("Put PC in Standby when all jobs are complete"));
    chkShutdownPS2 =
        check(fmGUI, "chkShutdownPS2", QStringLiteral("Turn off PS2 after all jobs are complete"));
    chkClosePS2 = check(fmGUI, "chkClosePS2", QStringLiteral("Turn off PS2 when exiting this GUI"));
    chkStayOnTop =
        check(fmGUI, "chkStayOnTop", QStringLiteral("Keep GUI windows on top of other windows"));
    chkBalloonTips =
        check(fmGUI, "chkBalloonTips", QStringLiteral("Turn off system tray balloon tips"));
    chkCloseStatus =
        check(fmGUI, "chkCloseStatus", QStringLiteral("Close Status window after jobs complete"));
    chkStatusServer =
        check(fmGUI, "chkStatusServer", QStringLiteral("Enable Remote Status HTTP Server"));
    txtStatusPort =
        named(new QSpinBox(fmGUI), "txtStatusPort", QStringLiteral("Status server port"));
    // The limits are those of a usable TCP port, without 0. The range comes before the value
    // because a spin box starts with 0 to 99 and would cut a larger value down to that; 80 is the
    // standard HTTP port.
    txtStatusPort->setRange(1, 65535);
    txtStatusPort->setValue(80);
    txtStatusPort->setKeyboardTracking(false); // one change when the typing is done
    lblStatusPort = label(fmGUI, "lblStatusPort", QStringLiteral("P&ort:"), txtStatusPort);
    chkVerifyInstalls = check(fmGUI, "chkVerifyInstalls", QStringLiteral("Verify installed games"));
    chkVerifyInstalls->setToolTip(QStringLiteral(
        "After each install or copy, read the game back and compare it with its source."));
    // Made without check() because the caption "Enable" is too short to be understood when spoken
    // without the "Colors" label beside it.
    chkColors = named(new QCheckBox(QStringLiteral("Enable"), fmGUI), "chkColors",
                      QStringLiteral("Enable custom colors"));
    lblColors = label(fmGUI, "lblColors", QStringLiteral("Colors"), chkColors);
    cmdBackcolor =
        button(fmGUI, "cmdBackcolor", QStringLiteral("Back"), QStringLiteral("Background color"));
    cmdForecolor =
        button(fmGUI, "cmdForecolor", QStringLiteral("Fore"), QStringLiteral("Text color"));
    // Matches chkColors, which starts unticked.
    cmdBackcolor->setEnabled(false);
    cmdForecolor->setEnabled(false);
    cmdFont = button(fmGUI, "cmdFont", QStringLiteral("Font"));
    cmdSounds = button(fmGUI, "cmdSounds", QStringLiteral("Sounds"));
    cmdTest = button(fmGUI, "cmdTest", QStringLiteral("Test"),
                     QStringLiteral("Test the remote status HTTP server"));
    txtDefaultISO = edit(fmGUI, "txtDefaultISO", QStringLiteral("Game ISO directory"), true);
    lblDefaultISO =
        label(fmGUI, "lblDefaultISO", QStringLiteral("Game &ISO directory:"), txtDefaultISO);
    cmdDefaultISO = button(fmGUI, "cmdDefaultISO", QStringLiteral("..."),
                           QStringLiteral("Browse for the game ISO directory"));
    {
        auto* v = new QVBoxLayout(fmGUI);
        // chkStatusServer and chkColors are missing from this list because each shares a row with
        // related controls below.
        for (QCheckBox* box : {chkShutdownPC, chkStandby, chkShutdownPS2, chkClosePS2, chkStayOnTop,
                               chkBalloonTips, chkCloseStatus, chkVerifyInstalls})
            v->addWidget(box);
        auto* server = new QHBoxLayout;
        server->addWidget(chkStatusServer);
        server->addWidget(lblStatusPort);
        server->addWidget(txtStatusPort);
        server->addStretch(1);
        server->addWidget(cmdTest);
        v->addLayout(server);
        auto* iso = new QHBoxLayout;
        iso->addWidget(lblDefaultISO);
        // The stretch of 1 gives the path all the width that the label and the button leave over.
        iso->addWidget(txtDefaultISO, 1);
        iso->addWidget(cmdDefaultISO);
        v->addLayout(iso);
        auto* looks = new QHBoxLayout;
        looks->addWidget(lblColors);
        looks->addWidget(chkColors);
        looks->addWidget(cmdBackcolor);
        looks->addWidget(cmdForecolor);
        looks->addStretch(1);
        looks->addWidget(cmdFont);
        looks->addWidget(cmdSounds);
        v->addLayout(looks);
        v->addStretch(1);
    }

    // Tools tab: disk maintenance.
    fmTools = frame(this, "fmTools", QStringLiteral("Drive tools"));
    cmbHD = named(new QComboBox(fmTools), "cmbHD", QStringLiteral("Select a Device"));
    lblSelectDevice = label(fmTools, "lblSelectDevice", QStringLiteral("&Select a Device"), cmbHD);
    cmdRefresh = button(fmTools, "cmdRefresh", QStringLiteral("Refresh "),
                        QStringLiteral("Refresh the device list"));
    // This caption and lblTOC are headings over buttons, so they have no buddy and no shortcut
    // letter.
    lblFormat = label(fmTools, "lblFormat",
                      QStringLiteral("Format a Hard-Disk Drive for HDLoader use:"), nullptr);
    cmdFormat = button(fmTools, "cmdFormat", QStringLiteral("Format Drive"));
    lblTOC = label(fmTools, "lblTOC",
                   QStringLiteral("Backup and Restore HDLoader Table of Contents"), nullptr);
    cmdBackupTOC = button(fmTools, "cmdBackupTOC", QStringLiteral("Backup TOC"));
    cmdRestoreTOC = button(fmTools, "cmdRestoreTOC", QStringLiteral("Restore TOC"));
    cmdEarlierTOC = button(fmTools, "cmdEarlierTOC", QStringLiteral("Earlier tables…"),
                           QStringLiteral("Earlier tables of contents"));
    cmdCheckDisk = button(fmTools, "cmdCheckDisk", QStringLiteral("Check disk"));
    lblLastBackup = named(new QLabel(fmTools), "lblLastBackup", QStringLiteral("Last backup"));
    // By default a label guesses whether its text is rich text. Plain text makes it show the
    // characters as they are, even if they look like markup.
    lblLastBackup->setTextFormat(Qt::PlainText);
    {
        auto* v = new QVBoxLayout(fmTools);
        v->addWidget(lblSelectDevice);
        auto* device = new QHBoxLayout;
        device->addWidget(cmbHD, 1);
        device->addWidget(cmdRefresh);
        v->addLayout(device);
        v->addSpacing(8);
        v->addWidget(lblFormat);
        auto* format = new QHBoxLayout;
        format->addWidget(cmdFormat);
        format->addStretch(1);
        v->addLayout(format);
        v->addSpacing(8);
        v->addWidget(lblTOC);
        auto* toc = new QHBoxLayout;
        toc->addWidget(cmdBackupTOC);
        toc->addWidget(cmdRestoreTOC);
        toc->addWidget(cmdEarlierTOC);
        toc->addStretch(1);
        v->addLayout(toc);
        // This local name hides the check() helper until the end of the block, so a check box for
        // this page has to be created above it.
        auto* check = new QHBoxLayout;
        check->addWidget(cmdCheckDisk);
        check->addWidget(lblLastBackup, 1);
        v->addLayout(check);
        v->addStretch(1);
    }

    // These three are children of the window and not of a frame, so they stay in view on every
    // tab.
    cmdDefaults = button(this, "cmdDefaults", QStringLiteral("Use Defaults"));
    cmdExitNoSave = button(this, "cmdExitNoSave", QStringLiteral("Exit without Saving"));
    cmdExit = button(this, "cmdExit", QStringLiteral("Save and Exit"));

    // The three frames share one place under the tab strip; exactly one is shown.
    auto* pages = new QGridLayout;
    // All three go into cell (0, 0), whose size follows the largest page once the hidden ones keep
    // their room.
    pages->addWidget(fmHDL_Dump, 0, 0);
    pages->addWidget(fmGUI, 0, 0);
    pages->addWidget(fmTools, 0, 0);
    for (QGroupBox* page : {fmHDL_Dump, fmGUI, fmTools}) {
        // Hidden pages keep their room, so switching tabs never resizes the window.
        QSizePolicy policy = page->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        page->setSizePolicy(policy);
    }
    // Leaves fmHDL_Dump showing, to match tab 0, which the tab bar made current when it received
    // its first tab. The host connects to the tab strip only after this constructor, so nothing
    // else sets the first frame.
    fmGUI->setVisible(false);
    fmTools->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDefaults);
    buttons->addStretch(1);
    buttons->addWidget(cmdExitNoSave);
    buttons->addWidget(cmdExit);

    auto* root = new QVBoxLayout(this);
    root->addWidget(TabStrip);
    // The stretch gives the pages the extra height when the window grows; the tab strip and the
    // buttons keep theirs.
    root->addLayout(pages, 1);
    root->addLayout(buttons);

    // Tab goes through the window as it reads: the tab strip, the shown page row by row, left
    // to right in a row, then the buttons below. The pages that are hidden are passed over.
    const QList<QWidget*> chain{TabStrip,          txtApplicationData, cmdApplicationData,
                                txtDiscDatabase,   cmdDiskDatabase,    chkToxicOS,
                                chkLimit28bit,     chkEnableASPI,      chkAutoThrottle,
                                chkUseCompression, txtTargetkbps,      chkShutdownPC,
                                chkStandby,        chkShutdownPS2,     chkClosePS2,
                                chkStayOnTop,      chkBalloonTips,     chkCloseStatus,
                                chkVerifyInstalls, chkStatusServer,    txtStatusPort,
                                cmdTest,           txtDefaultISO,      cmdDefaultISO,
                                chkColors,         cmdBackcolor,       cmdForecolor,
                                cmdFont,           cmdSounds,          cmbHD,
                                cmdRefresh,        cmdFormat,          cmdBackupTOC,
                                cmdRestoreTOC,     cmdEarlierTOC,      cmdCheckDisk,
                                cmdDefaults,       cmdExitNoSave,      cmdExit};
    // Each call puts one control straight after its predecessor, so the pairs have to be linked
    // from front to back, starting with chain[0] and chain[1]. A new control that takes the focus
    // needs its place in the list too, or its position follows from the order of creation.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    // 5400 x 4410 twips; the layout may grow the window where the fonts need more room.
    resize(QSize(TwipsToPixels(5400, *this), TwipsToPixels(4410, *this)).expandedTo(sizeHint()));
}

// Covers the close box and any other close() call. The host answers closeRequested() with hide()
// or a deferred deletion, neither of which sends another close event, so this does not call itself
// again.
void frmSettings::closeEvent(QCloseEvent* event) {
    // Refusing the event keeps Qt from closing the window on its own, before the host has saved
    // the tool's file or chosen between hiding and destroying.
    event->ignore();
    emit closeRequested();
}
