/*
 * Keeps the status page's port open while a run or the Test button holds it, each by a flag of its
 * own. Starting sets a flag and calls ensureListening(), which returns a notice when the port
 * stays closed; ending clears the flag and calls closeUnlessHeld(). The caption and the shared
 * running flag change only in those two. Requests for the page go from the page server to
 * m_answers.
 */
#include "status_server/gui/StatusServer.h"

#include "app/AppState.h"
#include "config/SettingsStore.h"
#include "jobs/JobQueue.h"
#include "jobs/RunProgress.h"
#include "jobs/gui/frmStatus.h"
#include "platform/gui/Dialogs.h"
#include "status_server/StatusAnswers.h"
#include "status_server/StatusPageServer.h"

#include <QLabel>
#include <QWidget>

StatusServer::StatusServer(AppState& state, const RunProgress& progress, const Settings& settings,
                           Dialogs& dialogs, JobQueue& jobs, QWidget* mainWindow,
                           frmStatus* statusWindow, QString title, QObject* parent)
    : QObject(parent), m_state(state), m_settings(settings), m_dialogs(dialogs),
      m_mainWindow(mainWindow), m_statusWindow(statusWindow), m_title(std::move(title)),
      m_answers(new StatusAnswers(progress, jobs, this)),
      m_server(new StatusPageServer(
          [this](const StatusTarget& target) { return m_answers->answer(target); }, this)) {}

StatusServer::~StatusServer() = default;

StatusPageValues StatusServer::CurrentValues() const {
    return m_answers->values();
}

quint16 StatusServer::port() const {
    return m_server->isListening() ? m_server->port() : 0;
}

std::optional<QString> StatusServer::ensureListening() {
    if (m_server->isListening())
        return std::nullopt;
    // The setting is read only when the port opens, so a port changed while the server listens
    // counts from the next opening.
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
    // A failed opening left the caption alone, so only a port that was open has one to restore.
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
    // The hold stays even when opening fails: if a later test opens the port, the page then
    // remains until StopStatusServer().
    m_runHolds = true;
    if (const std::optional<QString> notice = ensureListening())
        showRunNotice(*notice); // the run goes on without the page
}

void StatusServer::StopStatusServer() {
    m_runHolds = false;
    closeUnlessHeld();
}

void StatusServer::RunTest() {
    // A second call while the message is open must not clear the first one's hold and close its
    // port.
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
    // A run started during the message keeps the port open; after StopAtExit() this finds it
    // closed already.
    closeUnlessHeld();
}

void StatusServer::StopAtExit() {
    m_runHolds = false;
    m_testHolds = false;
    closeUnlessHeld();
}
