#pragma once

#include "platform/gui/Dialogs.h"

class QMessageBox;

// The desktop's dialogs, parented to the active window.
class QtDialogs final : public Dialogs {
public:
    MessageAnswer message(const QString& text, MessageIcon icon, MessageButtons buttons,
                          const QString& title) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    std::optional<QStringList> openFiles(const FileDialogRequest& request) override;
    std::optional<QString> pickFolder(const QString& title, const QString& initialDir) override;
    std::optional<QColor> pickColor(const QColor& initial) override;
    std::optional<QFont> pickFont(const QFont& initial) override;

    // Fills a message box as message() shows it: title, text, icon, buttons and the default.
    static void PrepareMessage(QMessageBox& box, const QString& text, MessageIcon icon,
                               MessageButtons buttons, const QString& title);
};
