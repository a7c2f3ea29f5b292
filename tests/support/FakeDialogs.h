#pragma once

#include "platform/gui/Dialogs.h"

#include <QList>
#include <QQueue>

// Answers dialogs from a queue and records what was shown. A dialog with no queued answer is
// answered as cancelled (messages: with their first button), so no test blocks on a dialog.
class FakeDialogs final : public Dialogs {
public:
    struct Shown {
        QString kind; // "message", "input", "open", "save", "folder", "color", "font"
        QString text; // message text or prompt; dialog title for file and folder dialogs
        MessageIcon icon = MessageIcon::None;
        MessageButtons buttons = MessageButtons::Ok;
        QString title;
        FileDialogRequest request; // file dialogs only
        QString initialDir;        // folder dialogs
    };

    // Queue answers in the order the dialogs will appear; nullopt means "cancel".
    void answerMessage(MessageAnswer answer) { m_messages.enqueue(answer); }
    void answerText(const std::optional<QString>& text) { m_texts.enqueue(text); }
    void answerColor(const std::optional<QColor>& color) { m_colors.enqueue(color); }
    void answerFont(const std::optional<QFont>& font) { m_fonts.enqueue(font); }

    const QList<Shown>& shown() const { return m_shown; }
    QStringList messageTexts() const;
    const Shown* lastMessage() const;
    void clear() { m_shown.clear(); }

    MessageAnswer message(const QString& text, MessageIcon icon, MessageButtons buttons,
                          const QString& title) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    // Answered from the text queue too: the files of one answer separated by line feeds.
    std::optional<QStringList> openFiles(const FileDialogRequest& request) override;
    std::optional<QString> pickFolder(const QString& title, const QString& initialDir) override;
    std::optional<QColor> pickColor(const QColor& initial) override;
    std::optional<QFont> pickFont(const QFont& initial) override;

private:
    std::optional<QString> nextText();

    QQueue<MessageAnswer> m_messages;
    QQueue<std::optional<QString>> m_texts; // input, open, save and folder answers
    QQueue<std::optional<QColor>> m_colors;
    QQueue<std::optional<QFont>> m_fonts;
    QList<Shown> m_shown;
};
