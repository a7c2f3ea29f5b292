#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

// Every message box, input box, file and folder dialog, colour and font dialog of the program
// goes through this interface. The desktop implementation shows Qt dialogs; tests answer from a
// queue and read back what was shown.

enum class MessageIcon { None, Information, Exclamation, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry };

struct FileDialogRequest {
    QString title;
    QString filter;                // classic form: "Wave files (*.wav)|*.wav|All Files (*.*)|*.*|"
    QString initialDir;            // empty: the dialog's own choice
    QString fileName;              // proposed file name
    QString defaultExt;            // "*.wav" or "wav"; added to a typed name without an extension
    bool confirmOverwrite = false; // ask before replacing an existing file (save dialogs)
    bool mustExist = false;        // the chosen file must exist (open dialogs)
    bool showHidden = false;       // list hidden (dot) files too, for files named like ".x"
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal message. An empty title stands for the application title.
    virtual MessageAnswer message(const QString& text, MessageIcon icon,
                                  MessageButtons buttons = MessageButtons::Ok,
                                  const QString& title = QString()) = 0;

    // A text-input box; nullopt when cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& defaultText) = 0;

    // File dialogs; nullopt when cancelled.
    virtual std::optional<QString> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest& request) = 0;
    // An open dialog in which several existing files can be chosen at once; a dialog that
    // offers only one file at a time answers with that one.
    virtual std::optional<QStringList> openFiles(const FileDialogRequest& request) {
        const std::optional<QString> file = openFile(request);
        if (!file)
            return std::nullopt;
        return QStringList{*file};
    }

    // A folder picker; nullopt when cancelled.
    virtual std::optional<QString> pickFolder(const QString& title, const QString& initialDir) = 0;

    virtual std::optional<QColor> pickColor(const QColor& initial) = 0;
    virtual std::optional<QFont> pickFont(const QFont& initial) = 0;

    // The program's warning: exclamation icon, OK, application title.
    void warn(const QString& text) { message(text, MessageIcon::Exclamation); }
};
