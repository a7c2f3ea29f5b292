/*
 * Creates the main window's controls in the constructor: a step for each frame makes its controls
 * through the small Make helpers and gives the frame an inner layout, another makes the pop-up
 * menus, and arrange() then places the finished frames. Button clicks and view choices are not
 * connected here; the public pointers let other classes do that. The behaviour kept here is small:
 * game rows become editable as they arrive, the upper area gives way to the job frame through
 * eventFilter, and a close can be turned into closeRequested. Objects are owned through Qt's
 * parent links, so nothing is deleted by hand.
 */
#include "app/gui/frmMain.h"

#include "app/gui/PercentBar.h"
#include "app/gui/Twips.h"
#include "interpret/TocListing.h"
#include "tool/gui/ActivityView.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Hands back the same pointer with its full type, so a control can be created, named and assigned
// to its member in one expression.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Boxes, lists and drop-downs are named for screen readers by what their label or frame says.
// Buttons, options, labels and frames are read by their own captions, which change as the
// program runs, so they get no fixed name.
template <typename T> T* Named(T* widget, const char* name, const QString& accessibleName) {
    widget->setObjectName(QLatin1String(name));
    widget->setAccessibleName(accessibleName);
    return widget;
}

// An empty tip leaves the button without a tool tip; callers pass QString() for that.
QPushButton* MakeButton(const char* name, const QString& caption, const QString& tip,
                        QWidget* parent) {
    auto* button = Named(new QPushButton(caption, parent), name);
    // No button of this window is drawn or acts as the default button.
    button->setAutoDefault(false);
    button->setDefault(false);
    if (!tip.isEmpty())
        button->setToolTip(tip);
    return button;
}

// Radio buttons with the same parent exclude one another, so the parent passed here also decides
// the group: the two device options, the two source options and the three view options stay
// independent because they sit in different frames.
QRadioButton* MakeOption(const char* name, const QString& caption, const QString& tip,
                         QWidget* parent) {
    auto* option = Named(new QRadioButton(caption, parent), name);
    if (!tip.isEmpty())
        option->setToolTip(tip);
    return option;
}

QLabel* MakeLabel(const char* name, const QString& caption, QWidget* parent) {
    return Named(new QLabel(caption, parent), name);
}

QLineEdit* MakeLine(const char* name, const QString& accessibleName, QWidget* parent) {
    return Named(new QLineEdit(parent), name, accessibleName);
}

QGroupBox* MakeFrame(const char* name, const QString& caption, QWidget* parent) {
    return Named(new QGroupBox(caption, parent), name);
}

// The menu creates and owns the action. The name is copied into a QString, so the caller's buffer
// need not outlive the call.
QAction* MakeAction(const char* name, const QString& caption, QMenu* menu) {
    auto* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

// The game list edits a game's name in place; the other columns are read only.
class FirstColumnEditDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The editable flag belongs to a whole row, not to one cell, so the limit to column 0 is set
    // here: with a null editor the view opens nothing.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() != 0)
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
};

} // namespace

// The frames must be built before arrange() runs, because it puts their pointers into layouts and
// installs the event filter on the job frame.
frmMain::frmMain(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QLatin1String(DesignCaption));

    buildDeviceFrame();
    buildNavigationFrame();
    buildInstallFrame();
    buildBrowseFrame();
    buildJobFrame();
    buildOutputFrame();
    buildMenus();
    arrange();
}

void frmMain::buildDeviceFrame() {
    fmMain = MakeFrame("fmMain", tr("Playstation 2 Device"), this);
    optLAN = MakeOption("optLAN", tr("LAN - Networked PS2"), QString(), fmMain);
    optLocal = MakeOption("optLocal", tr("Locally connected PS2 HDD"), QString(), fmMain);
    // Has to agree with the address row below, which starts with the IP box visible and the disk
    // list hidden. Nothing outside can be connected yet, so no handler hears this first choice.
    optLAN->setChecked(true);
    lblIP = MakeLabel("lblIP", tr("  IP:"), fmMain);
    txtIP = MakeLine("txtIP", tr("IP address"), fmMain);
    txtIP->setText(QStringLiteral("192.168.0.10"));
    lblIP->setBuddy(txtIP);
    cmbHD = Named(new QComboBox(fmMain), "cmbHD", tr("Locally connected PS2 HDD"));
    // With this policy the width follows the minimum length set next, not the longest entry, so a
    // long disk name cannot widen the frame.
    cmbHD->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbHD->setMinimumContentsLength(12);
    cmbHD->setHidden(true); // shown in local mode only
    cmdAttach =
        MakeButton("cmdAttach", tr("Refresh PS2"), tr("Refresh the selected device."), fmMain);
    cmdShutdownPS2 =
        MakeButton("cmdShutdownPS2", tr("Shutdown PS2"), tr("Shutdown the PS2 console."), fmMain);

    fmHDDSpace = MakeFrame("fmHDDSpace", tr("HDD Space Information"), fmMain);
    picDiskSpace =
        Named(new PercentBarWidget(4575, fmHDDSpace), "picDiskSpace", tr("HDD space used"));
    lblDiskSpace = MakeLabel("lblDiskSpace", tr("(no active device)"), fmHDDSpace);
    lblDiskSpace->setAlignment(Qt::AlignCenter);
    lblDiskSpace->setWordWrap(true);

    auto* space = new QVBoxLayout(fmHDDSpace);
    space->addWidget(picDiskSpace);
    space->addWidget(lblDiskSpace);

    auto* address = new QHBoxLayout;
    address->addWidget(lblIP);
    // The IP box and the disk list share this row with equal stretch. A hidden widget takes no
    // room in a layout, so whichever of them is visible fills the space.
    address->addWidget(txtIP, 1);
    address->addWidget(cmbHD, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAttach);
    buttons->addWidget(cmdShutdownPS2);
    buttons->addStretch(1);

    auto* layout = new QGridLayout(fmMain);
    layout->addWidget(optLAN, 0, 0);
    layout->addWidget(optLocal, 0, 1);
    layout->addLayout(address, 1, 0, 1, 2);
    layout->addLayout(buttons, 2, 0, 1, 2);
    layout->addWidget(fmHDDSpace, 3, 0, 1, 2);
}

void frmMain::buildNavigationFrame() {
    fmNavigation = MakeFrame("fmNavigation", tr("Navigation"), this);
    cmdExit = MakeButton("cmdExit", tr("Exit"), tr("Close the program."), fmNavigation);
    cmdMinimize = MakeButton("cmdMinimize", tr("Minimize"),
                             tr("Minimize this program to your system tray."), fmNavigation);
    cmdAbout = MakeButton("cmdAbout", tr("About"), QString(), fmNavigation);
    // The doubled ampersand shows as a single one; a lone ampersand would be taken as a shortcut
    // marker.
    cmdSettings = MakeButton("cmdSettings", tr("Settings && Tools"), QString(), fmNavigation);
    chkOutput = Named(new QCheckBox(tr("View HDL_Dump Activity"), fmNavigation), "chkOutput");
    chkOutput->setToolTip(tr("View data as it is outputted by hdl_dump."));
    optJobQueue = MakeOption("optJobQueue", tr("Job Queue"), QString(), fmNavigation);
    optInstall = MakeOption("optInstall", tr("Install"), QString(), fmNavigation);
    optBrowse = MakeOption("optBrowse", tr("Browse, Backup, Delete"), QString(), fmNavigation);
    // Matches the first state of the frames: buildJobFrame hides the job frame and arrange() hides
    // the Browse frame, which leaves Install visible.
    optInstall->setChecked(true);

    // Four columns, one for each button in the second row. The Browse option spans two of them, so
    // the three options fill the same width (1 + 2 + 1).
    auto* layout = new QGridLayout(fmNavigation);
    layout->addWidget(optInstall, 0, 0);
    layout->addWidget(optBrowse, 0, 1, 1, 2);
    layout->addWidget(optJobQueue, 0, 3);
    layout->addWidget(cmdExit, 1, 0);
    layout->addWidget(cmdMinimize, 1, 1);
    layout->addWidget(cmdAbout, 1, 2);
    layout->addWidget(cmdSettings, 1, 3);
    layout->addWidget(chkOutput, 2, 0, 1, 4);
    // The keyboard goes through the frame as it reads: views, buttons, activity box.
    setTabOrder(optInstall, optBrowse);
    // Each call puts its second widget right after its first, so the calls form a chain and must
    // stay in this order. A control added to the frame needs its own link in it.
    setTabOrder(optBrowse, optJobQueue);
    setTabOrder(optJobQueue, cmdExit);
    setTabOrder(cmdExit, cmdMinimize);
    setTabOrder(cmdMinimize, cmdAbout);
    setTabOrder(cmdAbout, cmdSettings);
    setTabOrder(cmdSettings, chkOutput);
}

void frmMain::buildInstallFrame() {
    fmInstall = MakeFrame("fmInstall", tr("Install"), this);
    lblSource = MakeLabel("lblSource", tr("Source:"), fmInstall);
    optISO = MakeOption("optISO", tr("ISO File"), tr("Install game from an ISO file."), fmInstall);
    optOptical = MakeOption("optOptical", tr("Optical Drive"),
                            tr("Install game from an optical drive."), fmInstall);
    optISO->setChecked(true);
    txtISO = MakeLine("txtISO", tr("ISO File"), fmInstall);
    // Blocks typing only; program code can still set the path with setText.
    txtISO->setReadOnly(true);
    cmdISO = MakeButton("cmdISO", tr("Browse"), tr("Browse and select an ISO file."), fmInstall);
    cmbOptical = Named(new QComboBox(fmInstall), "cmbOptical", tr("Optical Drive"));
    cmbOptical->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbOptical->setMinimumContentsLength(10);
    cmbOptical->setEnabled(false); // the image file is the source at first
    cmdMakeISO = MakeButton("cmdMakeISO", tr("Make ISO"),
                            tr("Make ISO image of the selected game disc."), fmInstall);
    // Starts disabled like the Compatibility Flags, Add to Job Queue and Install Now buttons
    // below. Nothing in this class enables them again, so that is left to the code that uses the
    // window.
    cmdMakeISO->setEnabled(false);

    lblGameInfo = MakeLabel("lblGameInfo", tr("Game Information:"), fmInstall);
    lblGameName = MakeLabel("lblGameName", tr("Name:"), fmInstall);
    txtGameName = MakeLine("txtGameName", tr("Game name"), fmInstall);
    lblGameName->setBuddy(txtGameName);
    lblGameStartup = MakeLabel("lblGameStartup", tr("Startup:"), fmInstall);
    txtGameStartup = MakeLine("txtGameStartup", tr("Startup file"), fmInstall);
    lblGameStartup->setBuddy(txtGameStartup);
    lblGameSize = MakeLabel("lblGameSize", tr("Size:"), fmInstall);
    txtGameSize = MakeLine("txtGameSize", tr("Game size"), fmInstall);
    txtGameSize->setReadOnly(true); // display only; the size in MB is kept in the shared state
    lblGameSize->setBuddy(txtGameSize);
    lblType = MakeLabel("lblType", tr("Type:"), fmInstall);
    cmbType = Named(new QComboBox(fmInstall), "cmbType", tr("Media type"));
    lblType->setBuddy(cmbType);
    lblDVD9 = MakeLabel("lblDVD9", tr("*Dual-Layer DVD*"), fmInstall);
    // Hidden explicitly, so showing the window does not reveal it; it needs its own call to
    // appear.
    lblDVD9->setHidden(true);

    cmdCompat = MakeButton("cmdCompat", tr("Compatibility Flags"),
                           tr("Select HDLoader compatibility flags."), fmInstall);
    cmdCompat->setEnabled(false);
    cmdAddGame = MakeButton("cmdAddGame", tr("Add to Job Queue"),
                            tr("Add game install to job queue."), fmInstall);
    cmdAddGame->setEnabled(false);
    cmdInstall = MakeButton("cmdInstall", tr("Install Now"), tr("Install game now."), fmInstall);
    cmdInstall->setEnabled(false);

    auto* source = new QHBoxLayout;
    source->addWidget(lblSource);
    source->addWidget(optISO);
    source->addWidget(optOptical);
    source->addStretch(1);

    auto* layout = new QGridLayout(fmInstall);
    layout->addLayout(source, 0, 0, 1, 4);
    layout->addWidget(txtISO, 1, 0, 1, 3);
    layout->addWidget(cmdISO, 1, 3);
    layout->addWidget(cmbOptical, 2, 0, 1, 3);
    layout->addWidget(cmdMakeISO, 2, 3);
    layout->addWidget(lblGameInfo, 3, 0, 1, 4);
    layout->addWidget(lblGameName, 4, 0);
    layout->addWidget(txtGameName, 4, 1, 1, 3);
    layout->addWidget(lblGameStartup, 5, 0);
    layout->addWidget(txtGameStartup, 5, 1);
    layout->addWidget(lblGameSize, 5, 2, Qt::AlignRight);
    layout->addWidget(txtGameSize, 5, 3);
    layout->addWidget(lblType, 6, 0);
    layout->addWidget(cmbType, 6, 1);
    layout->addWidget(lblDVD9, 6, 2, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdCompat);
    buttons->addStretch(1);
    buttons->addWidget(cmdAddGame);
    buttons->addWidget(cmdInstall);
    layout->addLayout(buttons, 7, 0, 1, 4);
    // Spare width goes to column 1, where the name, startup and type boxes begin, while the labels
    // in column 0 stay narrow.
    layout->setColumnStretch(1, 1);
    // Row 8 holds no widget. It soaks up spare height so that rows 0 to 7 stay together at the top
    // when the frame is taller than its contents.
    layout->setRowStretch(8, 1);
}

void frmMain::buildBrowseFrame() {
    fmBrowse = MakeFrame("fmBrowse", BrowseCaption(0), this);
    lstHD = Named(new QTreeWidget(fmBrowse), "lstHD", tr("Games on the PS2 HDD"));
    // The column count, the header labels and the widths array with its loop further down all rely
    // on five columns and must change together.
    lstHD->setColumnCount(5);
    lstHD->setHeaderLabels({tr("Game Title"), tr("Startup"), tr("Size"), tr("Type"), tr("Flags")});
    lstHD->setRootIsDecorated(false);
    lstHD->setItemsExpandable(false);
    // Lets the view measure one row and use that height for the others, which is only right while
    // the rows are equally high.
    lstHD->setUniformRowHeights(true);
    lstHD->setAllColumnsShowFocus(true);
    lstHD->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstHD->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Editing starts with the platform's edit key or a click on a row that is already selected. A
    // double click is not among the triggers.
    lstHD->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // A view does not take ownership of its delegate, so the list is passed as parent to have it
    // deleted along with the list.
    lstHD->setItemDelegate(new FirstColumnEditDelegate(lstHD));
    // The last column fills whatever width is left, so the width given to the Flags column below
    // does not hold on its own.
    lstHD->header()->setStretchLastSection(true);
    // Every game row can have its name edited, whoever adds it.
    connect(lstHD->model(), &QAbstractItemModel::rowsInserted, lstHD,
            [this](const QModelIndex& parent, int first, int last) {
                // Only top-level rows are games here. For a child row the numbers count within its
                // parent, and topLevelItem(row) would pick an unrelated game.
                if (parent.isValid())
                    return;
                // Both ends are included: three games added to an empty list arrive as first 0 and
                // last 2. Changing the flags makes the list emit itemChanged, so a receiver of
                // that signal also hears about rows that were merely added.
                for (int row = first; row <= last; ++row) {
                    if (QTreeWidgetItem* item = lstHD->topLevelItem(row))
                        item->setFlags(item->flags() | Qt::ItemIsEditable);
                }
            });
    // In twips, 1440 to the inch, so the 720 of the Size column is half an inch. The conversion is
    // given the list itself as its reference widget.
    const int widths[] = {1400, 1070, 720, 540, 560};
    for (int column = 0; column < 5; ++column)
        lstHD->setColumnWidth(column, TwipsToPixels(widths[column], *lstHD));

    cmdBackupPC = MakeButton("cmdBackupPC", tr("Copy to PC"),
                             tr("Backup game to your PC hard-drive."), fmBrowse);
    cmdBackupPS2 = MakeButton("cmdBackupPS2", tr("Copy to PS2"),
                              tr("Copy game to a PS2 console over the network."), fmBrowse);
    cmdBackupHDD = MakeButton("cmdBackupHDD", tr("Copy to HDD"),
                              tr("Copy game to a locally connected PS2 formatted HDD."), fmBrowse);
    cmdDelete = MakeButton("cmdDelete", tr("Delete"), tr("Delete game."), fmBrowse);
    cmdSaveList =
        MakeButton("cmdSaveList", tr("Save"), tr("Export the list of games to a file."), fmBrowse);
    // These act on games in the list, which is empty at first.
    for (QPushButton* button : {cmdBackupPC, cmdBackupPS2, cmdBackupHDD, cmdDelete, cmdSaveList})
        button->setEnabled(false);

    auto* buttons = new QGridLayout;
    buttons->addWidget(cmdBackupPC, 0, 0);
    buttons->addWidget(cmdBackupPS2, 0, 1);
    buttons->addWidget(cmdBackupHDD, 0, 2);
    buttons->addWidget(cmdDelete, 1, 0);
    buttons->addWidget(cmdSaveList, 1, 2);

    auto* layout = new QVBoxLayout(fmBrowse);
    layout->addWidget(lstHD, 1);
    layout->addLayout(buttons);
}

void frmMain::buildJobFrame() {
    fmJob = MakeFrame("fmJob", tr("Job Queue"), this);
    // A plain view that gets no model here, so it stays empty until other code sets one.
    lstJob = Named(new QTreeView(fmJob), "lstJob", tr("Job Queue"));
    lstJob->setRootIsDecorated(false);
    cmdStart = MakeButton("cmdStart", tr("Start Job Queue"), QString(), fmJob);
    cmdRemove = MakeButton("cmdRemove", tr("Remove Job"), QString(), fmJob);
    cmdClear = MakeButton("cmdClear", tr("Clear Jobs"), QString(), fmJob);
    for (QPushButton* button : {cmdStart, cmdRemove, cmdClear})
        button->setEnabled(false);
    cmdControls = MakeButton("cmdControls", tr("Go Back to Main Window"), QString(), fmJob);
    lblCommandLine = MakeLabel(
        "lblCommandLine",
        tr("Right mouse-click to view\\edit the command-line for the selected job."), fmJob);
    lblCommandLine->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdRemove);
    buttons->addWidget(cmdClear);
    // The stretch lets the hint take the spare width and wrap inside it, which also pushes the
    // button after it to the right edge.
    buttons->addWidget(lblCommandLine, 1);
    buttons->addWidget(cmdControls);

    auto* layout = new QVBoxLayout(fmJob);
    layout->addWidget(lstJob, 1);
    layout->addLayout(buttons);
    // Done before arrange() installs the event filter, so this first hide never reaches
    // eventFilter, where pnlUpper would still be null.
    fmJob->setHidden(true);
}

void frmMain::buildOutputFrame() {
    fmOutput = MakeFrame("fmOutput", tr("HDL_Dump Activity"), this);
    lblCommand = MakeLabel("lblCommand", tr("Command:"), fmOutput);
    txtCommand = MakeLine("txtCommand", tr("Command"), fmOutput);
    txtCommand->setReadOnly(true);
    lblCommand->setBuddy(txtCommand);
    txtOutput = Named(new QPlainTextEdit(fmOutput), "txtOutput", tr("HDL_Dump output"));
    // Stops the user from editing; program code can still add text.
    txtOutput->setReadOnly(true);
    // Set before the minimum height below, which is worked out from this font: at 16 pixels a line
    // it comes to 80 plus twice the frame width.
    txtOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Read only and without a text cursor (a keyboard-selectable box would show one); the
    // text can still be selected with the mouse and copied. Tab leaves the box.
    txtOutput->setTextInteractionFlags(Qt::TextSelectableByMouse);
    txtOutput->setTabChangesFocus(true);
    // Room for a few lines of output however small the window's designed height leaves it.
    txtOutput->setMinimumHeight(txtOutput->fontMetrics().lineSpacing() * 5 +
                                2 * txtOutput->frameWidth());

    auto* command = new QHBoxLayout;
    command->addWidget(lblCommand);
    command->addWidget(txtCommand, 1);
    auto* layout = new QVBoxLayout(fmOutput);
    layout->addLayout(command);
    layout->addWidget(txtOutput, 1);
    fmOutput->setHidden(true); // shown with the activity view
}

// The menus have the window as parent for ownership only. They are not added to a layout or a menu
// bar and have to be popped up by other code.
void frmMain::buildMenus() {
    mnuSystray = new QMenu(tr("Kestova"), this);
    mnuSystray->setObjectName(QStringLiteral("mnuSystray"));
    mnuSettings = MakeAction("mnuSettings", tr("Settings && Tools"), mnuSystray);
    mnuSystray->addSeparator();
    mnuMinimize = MakeAction("mnuMinimize", tr("Minimize"), mnuSystray);
    mnuSystray->addSeparator();
    mnuExit = MakeAction("mnuExit", tr("Exit"), mnuSystray);

    mnuSounds = new QMenu(tr("Sounds"), this);
    mnuSounds->setObjectName(QStringLiteral("mnuSounds"));
    mnuTaskSound = MakeAction("mnuTaskSound", tr("Sound when task completes: [none]"), mnuSounds);
    mnuTasksSound =
        MakeAction("mnuTasksSound", tr("Sound when all tasks complete: [none]"), mnuSounds);

    mnuBackup = new QMenu(tr("Copy to HDD"), this);
    mnuBackup->setObjectName(QStringLiteral("mnuBackup"));
    // Makes one entry for each slot of the array, named mnuHDD0 to mnuHDD4. The captions stay
    // empty until a disk is assigned.
    for (std::size_t index = 0; index < mnuHDD.size(); ++index) {
        const QByteArray name = "mnuHDD" + QByteArray::number(static_cast<int>(index));
        mnuHDD[index] = MakeAction(name.constData(), QString(), mnuBackup);
        mnuHDD[index]->setVisible(false); // shown once a disk is found for the entry
    }

    mnuDelete = new QMenu(tr("Delete"), this);
    mnuDelete->setObjectName(QStringLiteral("mnuDelete"));
    mnuDeleteNow = MakeAction("mnuDeleteNow", tr("Delete Now"), mnuDelete);
    mnuDeleteQueue = MakeAction("mnuDeleteQueue", tr("Add Delete to Job Queue"), mnuDelete);
}

void frmMain::arrange() {
    // The upper area: the device and navigation frames on the left, the Install and Browse
    // frames on top of each other on the right. The job frame takes the whole upper area.
    pnlUpper = new QWidget(this);
    pnlUpper->setObjectName(QStringLiteral("pnlUpper"));
    auto* left = new QVBoxLayout;
    left->addWidget(fmMain);
    left->addWidget(fmNavigation);
    left->addStretch(1);
    auto* right = new QGridLayout;
    // Install and Browse share one cell, so code that switches views must hide one when it shows
    // the other, or they are drawn over each other.
    right->addWidget(fmInstall, 0, 0);
    right->addWidget(fmBrowse, 0, 0);
    fmBrowse->setHidden(true);
    auto* upper = new QHBoxLayout(pnlUpper);
    upper->setContentsMargins(0, 0, 0, 0);
    // The frames were created as children of the window. Adding these layouts to the panel's own
    // layout moves them under pnlUpper, which is why hiding the panel hides the four frames
    // together.
    upper->addLayout(left, 1);
    upper->addLayout(right, 1);

    // Both stay in their place while the other covers them.
    for (QWidget* widget : {static_cast<QWidget*>(pnlUpper), static_cast<QWidget*>(fmJob)}) {
        // sizePolicy() returns a copy, so the changed policy has to be set back on the widget.
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
    }
    auto* area = new QGridLayout;
    // The shared cell is sized for the larger of the two, and because both keep their size while
    // hidden, switching between them does not make the window's layout jump.
    area->addWidget(pnlUpper, 0, 0);
    area->addWidget(fmJob, 0, 0);
    // Installed only now that pnlUpper exists, since the filter uses it without a null check.
    fmJob->installEventFilter(this);

    auto* root = new QVBoxLayout(this);
    const int margin = TwipsToPixels(120, *this);
    // No margin at the top, and half of the side margin at the bottom. The halving is in whole
    // pixels, so 9 gives 4.
    root->setContentsMargins(margin, 0, margin, margin / 2);
    // Height the window gains goes to the activity view.
    root->addLayout(area, 0);
    root->addWidget(fmOutput, 1);

    // The designed size where the fonts leave room for it; the layouts' minimum sizes (which
    // keep every control whole) where they need more.
    resize(qMax(TwipsToPixels(DesignWidthTwips, *this), sizeHint().width()),
           qMax(TwipsToPixelsY(CompactHeightTwips, *this), minimumSizeHint().height()));
}

// Kept by hand: a push button added to the window must be added here too, or code that walks this
// list will miss it. Radio buttons and the activity check box are not part of it.
QList<QPushButton*> frmMain::commandButtons() const {
    return {cmdAttach,  cmdISO,      cmdAddGame,   cmdStart,     cmdRemove,
            cmdClear,   cmdBackupPC, cmdBackupHDD, cmdBackupPS2, cmdControls,
            cmdCompat,  cmdExit,     cmdMinimize,  cmdSettings,  cmdShutdownPS2,
            cmdMakeISO, cmdInstall,  cmdDelete,    cmdAbout,     cmdSaveList};
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    // The job frame covers the upper area while it is shown.
    if (watched == fmJob) {
        // The ToParent events come when the job frame itself is shown or hidden, even while the
        // window is not on screen. Plain Show and Hide also come when the whole window appears or
        // disappears, which would switch the panel at the wrong time.
        if (event->type() == QEvent::ShowToParent)
            pnlUpper->setVisible(false);
        else if (event->type() == QEvent::HideToParent)
            pnlUpper->setVisible(true);
    }
    // The base class returns false, so the event still reaches the job frame; returning true would
    // swallow it.
    return QWidget::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The signal is looked up once and kept for later closes.
    static const QMetaMethod requested = QMetaMethod::fromSignal(&frmMain::closeRequested);
    // Without a receiver the window closes normally; otherwise a refused close would leave nobody
    // to finish it.
    if (!m_exitInProgress && isSignalConnected(requested)) {
        // An ignored close event keeps the window open. It closes on a later attempt, once
        // setExitInProgress(true) has been called.
        event->ignore();
        emit closeRequested();
        return;
    }
    QWidget::closeEvent(event);
}
