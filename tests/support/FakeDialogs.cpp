/*
 * Stands in for the user: each dialog call first adds an entry to m_shown and then takes its
 * answer, so dialogs that end as cancelled are on record too. Input, open, save and folder dialogs
 * share one answer queue, so their answers must be queued in the order the dialogs run, whatever
 * their kind. Messages, colours and fonts each draw on a queue of their own.
 */
#include "support/FakeDialogs.h"

QStringList FakeDialogs::messageTexts() const {
    QStringList texts;
    for (const Shown& s : m_shown)
        if (s.kind == QLatin1String("message"))
            texts << s.text;
    return texts;
}

// The pointer leads into m_shown, so use it before another dialog is recorded or clear() is
// called.
const FakeDialogs::Shown* FakeDialogs::lastMessage() const {
    for (auto it = m_shown.crbegin(); it != m_shown.crend(); ++it)
        if (it->kind == QLatin1String("message"))
            return &*it;
    return nullptr;
}

MessageAnswer FakeDialogs::message(const QString& text, MessageIcon icon, MessageButtons buttons,
                                   const QString& title) {
    Shown s;
    s.kind = QStringLiteral("message");
    s.text = text;
    s.icon = icon;
    s.buttons = buttons;
    s.title = title;
    m_shown << s;
    // A queued answer is returned as it is, without comparing it with the buttons shown.
    if (!m_messages.isEmpty())
        return m_messages.dequeue();
    switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Yes;
    case MessageButtons::RetryCancel:
        return MessageAnswer::Retry;
    }
    return MessageAnswer::Ok;
}

// A queued nullopt is used up like any other answer, while an empty queue stays empty.
std::optional<QString> FakeDialogs::nextText() {
    if (m_texts.isEmpty())
        return std::nullopt;
    return m_texts.dequeue();
}

std::optional<QString> FakeDialogs::input(const QString& prompt, const QString& title,
                                          const QString& defaultText) {
    Shown s;
    s.kind = QStringLiteral("input");
    s.text = prompt;
    s.title = title;
    // The default text is only recorded here; it is never the answer by itself.
    s.request.fileName = defaultText;
    m_shown << s;
    return nextText();
}

std::optional<QString> FakeDialogs::openFile(const FileDialogRequest& request) {
    Shown s;
    s.kind = QStringLiteral("open");
    s.text = request.title;
    s.request = request;
    m_shown << s;
    return nextText();
}

std::optional<QStringList> FakeDialogs::openFiles(const FileDialogRequest& request) {
    // Recorded as "open", for one queued answer: "a\nb" gives two files, an empty text gives one
    // empty name.
    const std::optional<QString> answer = openFile(request);
    if (!answer)
        return std::nullopt;
    return answer->split(QLatin1Char('\n'));
}

std::optional<QString> FakeDialogs::saveFile(const FileDialogRequest& request) {
    Shown s;
    s.kind = QStringLiteral("save");
    s.text = request.title;
    s.request = request;
    m_shown << s;
    return nextText();
}

std::optional<QString> FakeDialogs::pickFolder(const QString& title, const QString& initialDir) {
    Shown s;
    s.kind = QStringLiteral("folder");
    s.text = title;
    s.initialDir = initialDir;
    m_shown << s;
    return nextText();
}

std::optional<QColor> FakeDialogs::pickColor(const QColor&) {
    Shown s;
    s.kind = QStringLiteral("color");
    m_shown << s;
    if (m_colors.isEmpty())
        return std::nullopt;
    return m_colors.dequeue();
}

std::optional<QFont> FakeDialogs::pickFont(const QFont&) {
    Shown s;
    s.kind = QStringLiteral("font");
    m_shown << s;
    if (m_fonts.isEmpty())
        return std::nullopt;
    return m_fonts.dequeue();
}
