#include "tool/gui/ActivityView.h"

#include "config/SettingsStore.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <utility>

int TwipsToPixelsY(int twips, const QWidget& widget) {
    return twips * widget.logicalDpiY() / 1440;
}

ActivityView::ActivityView(QWidget* window, QGroupBox* fmOutput, QCheckBox* chkOutput,
                           QLineEdit* txtCommand, QPlainTextEdit* txtOutput,
                           const Settings& settings, QObject* parent)
    : QObject(parent), m_window(window), m_fmOutput(fmOutput), m_chkOutput(chkOutput),
      m_txtCommand(txtCommand), m_txtOutput(txtOutput), m_settings(settings) {
    // The boxes only show what the tool did; the user can still select and copy their text.
    m_txtCommand->setReadOnly(true);
    m_txtOutput->setReadOnly(true);
    // The box's text is only ever replaced whole; nothing is kept to undo.
    m_txtOutput->document()->setUndoRedoEnabled(false);
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(RefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &ActivityView::refresh);
    // The box's state follows changes made in code too (start-up sets it from the setting),
    // as a click would; setting the state it already has changes nothing.
    connect(m_chkOutput, &QCheckBox::toggled, this, &ActivityView::chkOutput_Click);
}

QString ActivityView::ChunkDisplayText(const QString& chunk) {
    if (chunk.endsWith(QLatin1String("\r\n")))
        return chunk.chopped(2);
    if (chunk.endsWith(u'\n'))
        return chunk.chopped(1);
    return chunk;
}

void ActivityView::showCommand(const QString& arguments) {
    m_pendingCommand = arguments;
    m_commandPending = true;
    setOutputText(QString());
}

void ActivityView::showChunk(const QString& chunk) {
    setOutputText(ChunkDisplayText(chunk));
}

QString ActivityView::outputText() const {
    return m_outputPending ? m_pendingOutput : m_txtOutput->toPlainText();
}

void ActivityView::setOutputText(const QString& text) {
    m_pendingOutput = text;
    m_outputPending = true;
    scheduleRefresh();
}

void ActivityView::scheduleRefresh() {
    if (!m_refresh.isActive())
        m_refresh.start();
}

void ActivityView::refresh() {
    // A hidden view is filled when it is shown.
    if (!m_fmOutput->isVisibleTo(m_window))
        return;
    if (m_commandPending) {
        m_commandPending = false;
        m_txtCommand->setText(m_pendingCommand);
        m_txtCommand->setCursorPosition(0);
    }
    if (!m_outputPending)
        return;
    m_outputPending = false;
    const QString text = std::exchange(m_pendingOutput, QString());
    if (text.isEmpty() && m_txtOutput->document()->isEmpty())
        return;
    // Replaced through a cursor: the document keeps its layout objects, only the text changes.
    QTextCursor all(m_txtOutput->document());
    all.select(QTextCursor::Document);
    all.insertText(text);
    // Always show the end of the text, the newest output.
    m_txtOutput->moveCursor(QTextCursor::End);
    m_txtOutput->ensureCursorVisible();
    m_txtOutput->verticalScrollBar()->setValue(m_txtOutput->verticalScrollBar()->maximum());
}

void ActivityView::setWindowHeight(bool tall) {
    m_fmOutput->setVisible(tall);
    if (tall)
        refresh();
    // Let the layout take the frame's visibility into account before the new height, so the
    // short height is not held up by the hidden frame's room.
    if (QLayout* layout = m_window->layout())
        layout->activate();
    const int twips = tall ? TallHeightTwips : ShortHeightTwips;
    m_window->resize(m_window->width(), TwipsToPixelsY(twips, *m_window));
}

void ActivityView::chkOutput_Click(bool checked) {
    setWindowHeight(checked);
    m_settings.write(QStringLiteral("ViewOutput"),
                     checked ? QStringLiteral("1") : QStringLiteral("0"));
}
