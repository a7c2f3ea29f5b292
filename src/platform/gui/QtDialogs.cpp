/*
 * Shows the program's dialogs with Qt's widgets and turns their results into the interface's own
 * types. Each dialog runs modally with the active window as its parent and an ArrowPointer in
 * place for as long as it is open. The three file dialogs share runFileDialog(), which builds the
 * dialog from the request and returns a list; the single-file ones take its first entry.
 * Cancelling gives nullopt, or for a message the answer that stands for it.
 */
#include "platform/gui/QtDialogs.h"

#include "platform/ApplicationTitle.h"
#include "platform/FileFilter.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace {

// Null when no window of the program is active; the dialog then opens without a parent.
QWidget* parentWindow() {
    return QApplication::activeWindow();
}

// A dialog may come up while a long tool command shows the busy pointer; over the dialog the
// pointer is the ordinary arrow.
class ArrowPointer {
public:
    // Qt keeps override cursors on a stack, so the destructor brings back the busy pointer that
    // was there before.
    ArrowPointer() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowPointer() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away one that someone else had set.
    ArrowPointer(const ArrowPointer&) = delete;
    ArrowPointer& operator=(const ArrowPointer&) = delete;
};

QString titleOrApplication(const QString& title) {
    return title.isEmpty() ? ApplicationTitle() : title;
}

QFileDialog::Options optionsFor(const FileDialogRequest& request) {
    QFileDialog::Options options;
    // Qt asks before overwriting unless told not to, so the option is the reverse of the request's
    // flag.
    if (!request.confirmOverwrite)
        options |= QFileDialog::DontConfirmOverwrite;
    return options;
}

// Folder and proposed name become one path: "/home/a" and "x.wav" give "/home/a/x.wav". With one
// of them missing the other stands alone, and with both empty the choice is left to the dialog.
QString startPath(const FileDialogRequest& request) {
    if (request.initialDir.isEmpty())
        return request.fileName;
    if (request.fileName.isEmpty())
        return request.initialDir;
    return QDir(request.initialDir).filePath(request.fileName);
}

std::optional<QStringList> runFileDialog(const FileDialogRequest& request, bool save,
                                         bool several) {
    const ArrowPointer arrow;
    QFileDialog dialog(parentWindow(), request.title, startPath(request),
                       QtFilterFromClassic(request.filter));
    dialog.setOptions(optionsFor(request));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save dialog takes a name that does not exist yet, whatever the other flags say. Choosing
    // several files requires existing ones even without mustExist; only the single open dialog
    // looks at that flag.
    dialog.setFileMode(
        save      ? QFileDialog::AnyFile
        : several ? QFileDialog::ExistingFiles
                  : (request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    // Added to the filter already set, so that files and folders stay listed as before.
    if (request.showHidden)
        dialog.setFilter(dialog.filter() | QDir::Hidden);
    QString ext = request.defaultExt;
    // Both forms come down to the bare extension: "*.wav" loses "*." and ".wav" its dot, each
    // leaving "wav".
    ext.remove(QStringLiteral("*.")).remove(QLatin1Char('.'));
    if (!ext.isEmpty())
        dialog.setDefaultSuffix(ext);
    // An accepted dialog with no file counts as cancelled, so a returned list has at least one
    // entry. firstFile() depends on that.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles();
}

std::optional<QString> firstFile(const std::optional<QStringList>& files) {
    if (!files)
        return std::nullopt;
    // constFirst() must not be called on an empty list; runFileDialog() returns nullopt instead of
    // one.
    return files->constFirst();
}

} // namespace

// Fills in the box without showing it; message() runs it afterwards.
void QtDialogs::PrepareMessage(QMessageBox& box, const QString& text, MessageIcon icon,
                               MessageButtons buttons, const QString& title) {
    box.setWindowTitle(titleOrApplication(title));
    box.setTextFormat(Qt::PlainText); // names from a disk or a user are shown as they are
    box.setText(text);
    switch (icon) {
    case MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    // The buttons must be in the box before No is looked up below, since button() returns null for
    // one that has not been added. That null also leaves boxes without a No button to Qt's own
    // defaults.
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MessageButtons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    }
    // Every question the program asks with Yes is a confirmation of something that cannot be
    // undone (format, delete, restore, replace, reset, end the tool): Enter and Escape answer No.
    if (QAbstractButton* no = box.button(QMessageBox::No)) {
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(no);
    }
}

MessageAnswer QtDialogs::message(const QString& text, MessageIcon icon, MessageButtons buttons,
                                 const QString& title) {
    const ArrowPointer arrow;
    QMessageBox box(parentWindow());
    PrepareMessage(box, text, icon, buttons, title);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Retry:
        return MessageAnswer::Retry;
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    // Covers the Cancel button, and Escape or the close box where Cancel is offered.
    default:
        return MessageAnswer::Cancel;
    }
}

std::optional<QString> QtDialogs::input(const QString& prompt, const QString& title,
                                        const QString& defaultText) {
    const ArrowPointer arrow;
    QInputDialog dialog(parentWindow());
    dialog.setWindowTitle(titleOrApplication(title));
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // QInputDialog gives no access to its label, so it is found among the dialog's children. Left
    // to itself, a label guesses the format and could take a name with angle brackets for markup.
    for (auto* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText); // a prompt naming a game shows the name as it is
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Accepting an empty field returns an empty string, which callers can tell from the nullopt of
    // a cancelled box.
    return dialog.textValue();
}

std::optional<QString> QtDialogs::openFile(const FileDialogRequest& request) {
    return firstFile(runFileDialog(request, false, false));
}

std::optional<QStringList> QtDialogs::openFiles(const FileDialogRequest& request) {
    return runFileDialog(request, false, true);
}

std::optional<QString> QtDialogs::saveFile(const FileDialogRequest& request) {
    return firstFile(runFileDialog(request, true, false));
}

std::optional<QString> QtDialogs::pickFolder(const QString& title, const QString& initialDir) {
    const ArrowPointer arrow;
    const QString dir = QFileDialog::getExistingDirectory(parentWindow(), title, initialDir);
    // Qt reports a cancelled folder dialog as an empty string.
    if (dir.isEmpty())
        return std::nullopt;
    return dir;
}

std::optional<QColor> QtDialogs::pickColor(const QColor& initial) {
    const ArrowPointer arrow;
    const QColor color = QColorDialog::getColor(initial, parentWindow());
    // An invalid colour is Qt's sign for cancelled; black is a valid colour and is returned.
    if (!color.isValid())
        return std::nullopt;
    return color;
}

std::optional<QFont> QtDialogs::pickFont(const QFont& initial) {
    const ArrowPointer arrow;
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parentWindow());
    // Only the flag tells the outcome: after a cancel getFont() returns the initial font, which
    // looks like a choice.
    if (!ok)
        return std::nullopt;
    return font;
}
