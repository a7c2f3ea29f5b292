#include "status_server/gui/StatusServer.h"

#include "app/AppState.h"
#include "config/SettingsStore.h"
#include "jobs/JobQueue.h"
#include "jobs/RunProgress.h"
#include "jobs/gui/frmStatus.h"
#include "platform/gui/Dialogs.h"
#include "status_server/StatusPageServer.h"

#include <QLabel>
#include <QWidget>

StatusServer::StatusServer(AppState& state, const RunProgress& progress, const Settings& settings,
                           Dialogs& dialogs, JobQueue& jobs, QWidget* mainWindow,
                           frmStatus* statusWindow, QString title, QObject* parent)
    : QObject(parent), m_state(state), m_progress(progress), m_settings(settings),
      m_dialogs(dialogs), m_jobs(jobs), m_mainWindow(mainWindow), m_statusWindow(statusWindow),
      m_title(std::move(title)),
      m_server(new StatusPageServer([this] { return CurrentValues(); }, this)) {}

StatusServer::~StatusServer() = default;

StatusPageValues StatusServer::CurrentValues() const {
    StatusPageValues v;
    const RunProgress& p = m_progress;
    v.task = p.task();
    v.currentPercent = p.currentPercent();
    v.currentElapsed = p.currentElapsed();
    v.remaining = p.remaining();
    v.speed = SpeedFromCaption(p.speedCaption());
    v.overallPercent = p.overallPercent();
    v.overallElapsed = p.overallElapsed();
    v.jobNumber = p.jobNumber();
    v.jobCount = p.jobCount();
    v.paused = p.paused();
    v.stopping = p.stopping();
    for (int row = 1; row <= m_jobs.jobCount(); ++row) {
        const JobRecord job = m_jobs.job(row);
        v.jobs.append({job.Result, job.Task, job.Source, job.Destination, job.Name});
    }
    return v;
}

quint16 StatusServer::port() const {
    return m_server->isListening() ? m_server->port() : 0;
}

std::optional<QString> StatusServer::ensureListening() {
    if (m_server->isListening())
        return std::nullopt;
    const QString setting = m_settings.read(QStringLiteral("StatusPort"));
    const std::optional<quint16> port = StatusPortFrom(setting);
    if (!port)
        return StatusPortSettingText(setting);
    if (!m_server->listen(m_address, *port))
        return StatusServerFailureText(*port, m_server->errorText());
    if (m_mainWindow)
        m_mainWindow->setWindowTitle(m_title + QLatin1String(StatusServerCaptionSuffix));
    m_state.blnStatusServerRunning = true;
    if (m_statusWindow)
        m_statusWindow->lblServer->hide();
    return std::nullopt;
}

void StatusServer::closeUnlessHeld() {
    if (m_runHolds || m_testHolds)
        return;
    if (m_server->isListening()) {
        m_server->close();
        if (m_mainWindow)
            m_mainWindow->setWindowTitle(m_title);
    }
    m_state.blnStatusServerRunning = false;
}

void StatusServer::showRunNotice(const QString& text) {
    if (!m_statusWindow)
        return;
    m_statusWindow->lblServer->setText(text);
    m_statusWindow->lblServer->show();
}

void StatusServer::StartStatusServer() {
    m_runHolds = true;
    if (const std::optional<QString> notice = ensureListening())
        showRunNotice(*notice); // the run goes on without the page
}

void StatusServer::StopStatusServer() {
    m_runHolds = false;
    closeUnlessHeld();
}

void StatusServer::RunTest() {
    if (m_testHolds)
        return;
    m_testHolds = true;
    if (const std::optional<QString> notice = ensureListening()) {
        m_testHolds = false;
        m_dialogs.message(*notice, MessageIcon::Exclamation);
        return;
    }
    m_dialogs.message(StatusTestText(m_server->port()), MessageIcon::Question, MessageButtons::Ok);
    m_testHolds = false;
    closeUnlessHeld();
}

void StatusServer::StopAtExit() {
    m_runHolds = false;
    m_testHolds = false;
    closeUnlessHeld();
}
