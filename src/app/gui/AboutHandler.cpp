/*
 * Runs the About window: a click builds it if there is none, sets its version and shows it, then
 * types the acknowledgement from inside the same click handler, running events between characters.
 * The window deletes itself on close, even while the typing loop is on the stack, so it is held
 * through QPointers that are tested again after events have run. An event filter on the link
 * labels turns clicks and keys into openUrl calls.
 */
#include "app/gui/AboutHandler.h"

#include "app/VersionWord.h"
#include "app/gui/Topmost.h"
#include "app/gui/frmAbout.h"
#include "app/gui/frmMain.h"
#include "platform/Waits.h"
#include "platform/gui/Desktop.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>

namespace {

constexpr int TypingDelayMs = 15;

} // namespace

QString AboutHandler::AcknowledgementText() {
    return QStringLiteral(
        "Many thanks to everyone who sent in ideas, wishes and bug reports: this program grew "
        "out of your letters, and each of them made it a little better. Special thanks go to "
        "the people who spent evenings debugging with me, tried early builds on their own "
        "consoles and disks, and patiently answered my questions about hdl_dump, hdld_svr and "
        "HDLoader. Without your help there would be no Kestova.");
}

AboutHandler::AboutHandler(frmMain& mainWindow, Desktop& desktop, QObject* parent)
    : QObject(parent), m_main(mainWindow), m_desktop(desktop) {
    connect(m_main.cmdAbout, &QPushButton::clicked, this, &AboutHandler::cmdAbout_Click);
}

// The window has no parent, so it is deleted here; once a close has destroyed it the QPointer is
// null and delete does nothing.
AboutHandler::~AboutHandler() {
    delete m_about;
}

void AboutHandler::cmdAbout_Click() {
    if (m_about && m_about->isVisible())
        return;
    if (!m_about) {
        m_about = new frmAbout;
        m_about->setAttribute(Qt::WA_DeleteOnClose);
        frmAbout::SetLink(m_about->lblPS2Scene, QLatin1String(CommunityName),
                          QLatin1String(CommunitySite));
        frmAbout::SetLink(m_about->lblThread, tr("GUI Release Thread"),
                          QLatin1String(ReleaseThread));
        frmAbout::SetLink(m_about->Label4, QStringLiteral("hdl_dump v0.8.6"),
                          QLatin1String(ToolHomePage),
                          QStringLiteral("Recommended version of HDL_Dump to use."));
        frmAbout::SetLink(m_about->Label5, QStringLiteral("hdld_svr v0.8.5"),
                          QLatin1String(ToolHomePage),
                          QStringLiteral("Recommended version of hdld_svr.elf to use."));
        for (QLabel* link :
             {m_about->lblPS2Scene, m_about->lblThread, m_about->Label4, m_about->Label5})
            link->installEventFilter(this);
        auto* escape = new QShortcut(QKeySequence::Cancel, m_about);
        connect(escape, &QShortcut::activated, m_about, &QWidget::close);
    }
    const QString version = VersionWord(m_main.windowTitle());
    if (!version.isEmpty())
        m_about->Label2->setText(version);
    m_about->txtAbout->clear();
    m_about->show();
    SetTopmost(m_about);
    m_about->raise();
    m_about->activateWindow();
    // Returns only when the text is complete or the window has gone, so a statement added below
    // would wait for that.
    typeAcknowledgement();
}

void AboutHandler::typeAcknowledgement() {
    // Typing keeps the program responsive; a press of About meanwhile finds the window open and
    // does nothing, and closing the window ends the typing.
    const QPointer<frmAbout> about = m_about;
    m_typing = true;
    const QString text = AcknowledgementText();
    for (const QChar character : text) {
        // Events run here can close the window, which hides it at once and destroys it later;
        // hence both tests below.
        ProcessPendingEvents();
        if (!about || !about->isVisible())
            break;
        about->txtAbout->setFocus(Qt::OtherFocusReason);
        // Inserting at the end through a separate cursor keeps the text in order when the user has
        // clicked into it meanwhile.
        QTextCursor cursor = about->txtAbout->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QString(character));
        PauseMilliseconds(TypingDelayMs);
        if (!about)
            break;
        about->txtAbout->moveCursor(QTextCursor::End);
    }
    // If the window was closed and a new one opened during the loop, m_about is that newer window,
    // whose own typing run looks after the flag. After a plain close both pointers are still
    // equal, so the flag is cleared.
    if (about == m_about)
        m_typing = false;
}

void AboutHandler::closeWindow() {
    if (m_about)
        m_about->close();
}

void AboutHandler::openLink(const QLabel* label) {
    const QString url = frmAbout::LinkUrl(label);
    if (!url.isEmpty())
        m_desktop.openUrl(url);
}

bool AboutHandler::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (label) {
        // A click counts on release and only inside the label, so dragging off it cancels.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            label->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            openLink(label);
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                openLink(label);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
