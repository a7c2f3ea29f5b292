#include "app/gui/Program.h"

#include "app/gui/PercentBar.h"
#include "app/gui/Twips.h"
#include "app/gui/frmMain.h"
#include "interpret/TextRules.h"
#include "platform/Pinger.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Tray.h"
#include "tool/ToolLocation.h"
#include "tool/cStdIO.h"
#include "tool/gui/ActivityView.h"
#include "tool/gui/ToolDispatch.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>
#include <array>
#include <cstdint>

Program::Program(Dialogs& dialogs, Desktop& desktop, Tray& tray, Pinger& pinger, QObject* parent)
    : QObject(parent), m_dialogs(dialogs), m_desktop(desktop), m_tray(tray), m_pinger(pinger),
      m_settings(AppDir() + QStringLiteral("config.cfg")), m_frmMain(std::make_unique<frmMain>()),
      m_StdIO(std::make_unique<cStdIO>()) {
    m_StdIO->setCommandLine(QLatin1String(InitialCommandLine));
    m_activityView =
        std::make_unique<ActivityView>(m_frmMain.get(), m_frmMain->fmOutput, m_frmMain->chkOutput,
                                       m_frmMain->txtCommand, m_frmMain->txtOutput, m_settings);
    m_dispatch = std::make_unique<ToolDispatch>(*m_StdIO, m_state, m_dialogs, *m_activityView);
}

Program::~Program() = default;

void Program::Start() {
    QGuiApplication::setApplicationDisplayName(QLatin1String(ApplicationTitle));
    m_frmMain->setWindowTitle(QLatin1String(ApplicationTitle));
    // Defaults are written before any window appears.
    if (!m_settings.fileExists())
        m_settings.writeDefaults();
    loadMainWindow();
    loadSettingsWindow();
    addTrayIcon();
    // txtOutput is read-only and shows no caret: nothing to hide here.
    setCompactLayout();
    centreOnScreen();
    applyViewOutput();
    fillGameTypes();
    applyConsoleAddress();
    drawDiskSpaceEmpty();
    setColumnWidths();
    m_frmMain->show();
}

void Program::loadMainWindow() {
    // The ways out all end in the one exit procedure. The close box's request is handled once
    // the close event is over, so that the procedure can close the window itself.
    connect(m_frmMain->cmdExit, &QPushButton::clicked, this, &Program::ExitProgram);
    connect(m_frmMain->mnuExit, &QAction::triggered, this, &Program::ExitProgram);
    connect(m_frmMain.get(), &frmMain::closeRequested, this, &Program::ExitProgram,
            Qt::QueuedConnection);

    // LEAD: the interpreter joins here: m_dispatch->setParseOutput(... ParseOutput ...).
    // LEAD: the status window joins here: m_dispatch->setUpdateElapsedLabels(... ).
    // LEAD: the main window's other handlers (views, locking, target selection, the job
    // queue, sound menu, About) are created here.
}

void Program::loadSettingsWindow() {
    // LEAD: load the settings window hidden here; it applies the stored settings and reads
    // the tool's configuration file (and may show a message and a folder dialog).
}

void Program::addTrayIcon() {
    // LEAD: hand this to the tray icon handler's AddTrayIcon once it is wired in.
    m_tray.add(QApplication::windowIcon(), QLatin1String(ApplicationTitle));
}

void Program::setCompactLayout() {
    // The Install frame and the job frame share the top of the upper area; the main window's
    // layout keeps them there.
    m_activityView->setWindowHeight(false);
}

void Program::centreOnScreen() {
    QScreen* screen = m_frmMain->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = m_frmMain->frameGeometry().size();
    m_frmMain->move(area.x() + area.width() / 2 - size.width() / 2,
                    area.y() + area.height() / 2 - size.height() / 2);
}

void Program::applyViewOutput() {
    // Checking the box runs its handler, which makes the window tall and writes the value back.
    m_frmMain->chkOutput->setChecked(value(m_settings.read(QStringLiteral("ViewOutput"))) == 1);
}

void Program::fillGameTypes() {
    QComboBox* cmbType = m_frmMain->cmbType;
    cmbType->clear();
    cmbType->addItem(QStringLiteral("CD-ROM"));
    cmbType->addItem(QStringLiteral("DVD-ROM"));
    cmbType->setCurrentIndex(1);
}

void Program::applyConsoleAddress() {
    QString address = m_settings.read(QStringLiteral("IP"));
    if (address.isEmpty())
        address = QLatin1String(DefaultConsoleAddress); // the file is left as it is
    if (m_frmMain->txtIP->text() != address)
        m_frmMain->txtIP->setText(address);
}

void Program::drawDiskSpaceEmpty() {
    std::int32_t maximum = 100;
    std::int32_t current = 0;
    PercentBar(*m_frmMain->picDiskSpace, maximum, current);
}

void Program::setColumnWidths() {
    static constexpr std::array<int, 5> gameListTwips = {1400, 1070, 720, 540, 560};
    QTreeWidget* lstHD = m_frmMain->lstHD;
    for (int column = 0; column < static_cast<int>(gameListTwips.size()); ++column)
        lstHD->setColumnWidth(
            column, TwipsToPixels(gameListTwips[static_cast<std::size_t>(column)], *lstHD));
    // LEAD: the job list's widths are set by the job queue handler when it is created.
}

void Program::ExitProgram() {
    if (m_exiting)
        return;
    m_exiting = true;
    powerOffConsoleAtExit();
    removeTrayIcon();
    closeWindows();
    emit ended();
}

void Program::powerOffConsoleAtExit() {
    if (!m_frmMain->optLAN->isChecked() || value(m_settings.read(QStringLiteral("ClosePS2"))) != 1)
        return;
    const QString address = m_frmMain->txtIP->text();
    // A console that does not answer is left on without a word.
    if (m_pinger.PingConsole(address) < 0)
        return;
    // Straight through the runner, not the dispatch: the activity view is not updated.
    m_StdIO->ExecuteCommand(ToolCommandLine(QStringLiteral("poweroff ") + address));
}

void Program::removeTrayIcon() {
    // LEAD: hand this to the tray icon handler's RemoveTrayIcon once it is wired in.
    m_tray.remove();
}

void Program::stopStatusServer() {
    // LEAD: stop the status web server here when m_state.blnStatusServerRunning is set.
}

void Program::closeWindows() {
    // LEAD: close the About window, the settings window (which may write the tool's
    // configuration file) and the status window here, in that order.
    // The main window stops the status server whenever it closes.
    stopStatusServer();
    m_frmMain->setExitInProgress(true);
    m_frmMain->close();
}
