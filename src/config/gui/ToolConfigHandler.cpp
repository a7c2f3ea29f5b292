/*
 * Moves the tool's options between its configuration file and the HDL_Dump tab, and keeps the
 * folder of that file in the program's own settings. The stored folder is the shared link:
 * showFolder() writes it, and ReadToolConfig() and WriteToolConfig() each read it afresh to build
 * the path. m_unreadFile carries a failed read over to the next write, which then asks before
 * replacing that file. The controls themselves hold the current options; no second copy is kept
 * between calls.
 */
#include "config/gui/ToolConfigHandler.h"

#include "config/SettingsStore.h"
#include "config/gui/frmSettings.h"
#include "platform/FileWrite.h"
#include "platform/OrdinaryFile.h"
#include "platform/gui/Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace {

const QString kAppDataKey = QStringLiteral("ApplicationData");

} // namespace

ToolConfigHandler::ToolConfigHandler(frmSettings* window, const Settings& settings,
                                     Dialogs& dialogs, QLineEdit* txtIP, QObject* parent)
    : QObject(parent), m_window(window), m_settings(settings), m_dialogs(dialogs), m_txtIP(txtIP) {
    connect(window->cmdApplicationData, &QPushButton::clicked, this,
            &ToolConfigHandler::BrowseAppDataFolder);
}

QString ToolConfigHandler::ConfigNotFoundText() {
    return QStringLiteral(
        "The hdl_dump configuration file was not found in the selected directory. If you feel "
        "that you selected the correct directory and you still get this error message, try "
        "running hdl_dump from the command line so the config file will get written.");
}

QString ToolConfigHandler::LocateFolderText() {
    return QStringLiteral(
        "Please locate your \"Application Data\" folder. If you feel as if you already "
        "selected the correct directory then try running a command with hdl_dump so that the "
        "config file gets written.");
}

QString ToolConfigHandler::NotSavedText() {
    return QStringLiteral("HDL_Dump settings will not be saved because your Application Data "
                          "folder has not been properly set.");
}

QString ToolConfigHandler::ReplaceUnreadText(const QString& path) {
    return QStringLiteral("The hdl_dump configuration file %1 could not be read, so the HDL_Dump "
                          "settings shown are not the ones it holds.\n\nReplace that file with "
                          "the settings shown?")
        .arg(QDir::toNativeSeparators(path));
}

QString ToolConfigHandler::NotOrdinaryText(const QString& path) {
    return QStringLiteral("HDL_Dump settings will not be saved: %1 is not an ordinary file.")
        .arg(QDir::toNativeSeparators(path));
}

void ToolConfigHandler::showFolder(const QString& folder) {
    m_settings.write(kAppDataKey, folder);
    m_window->txtApplicationData->setText(folder);
}

// Tries the stored folder, then the home folder, and asks the user only when both fail. The stored
// one counts only if the tool's file is in it, the home one as soon as the folder exists.
void ToolConfigHandler::LocateAppDataFolder() {
    const QString stored = m_settings.read(kAppDataKey);
    if (!stored.isEmpty() && QFileInfo(ToolConfigPath(stored)).isFile())
        return;
    // The tool keeps its file in the home folder; the file itself need not exist yet.
    const QString home = HomeAppDataFolder();
    if (FolderExists(home)) {
        showFolder(home);
        return;
    }
    m_window->show();
    m_window->TabStrip->setCurrentIndex(1);
    m_dialogs.warn(LocateFolderText());
    BrowseAppDataFolder();
}

void ToolConfigHandler::BrowseAppDataFolder() {
    const QString home = HomeAppDataFolder();
    const QString start = FolderExists(home) ? home : QStringLiteral("/");
    m_window->txtDefaultPath->setText(start);
    const QString title = QStringLiteral("Locate ") + QDir::toNativeSeparators(QDir::homePath());
    const std::optional<QString> picked = m_dialogs.pickFolder(title, start);
    // A cancelled or empty pick leaves the stored folder and the option controls as they were.
    if (!picked || picked->isEmpty())
        return;
    const QString folder = WithTrailingSlash(*picked);
    // Unlike the home folder in LocateAppDataFolder(), a picked folder must already hold the file.
    // On refusal the stored folder stays, and the browse button is not among the disabled
    // controls, so another folder can be tried.
    if (!QFileInfo(ToolConfigPath(folder)).isFile()) {
        m_dialogs.warn(ConfigNotFoundText());
        setOptionControlsEnabled(false);
        return;
    }
    // The folder is stored first because ReadToolConfig() looks it up in the settings; in the
    // other order it would read the previous folder's file. The controls are enabled again in case
    // an earlier pick disabled them.
    showFolder(folder);
    ReadToolConfig();
    setOptionControlsEnabled(true);
}

void ToolConfigHandler::setOptionControlsEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_window->chkAutoThrottle, m_window->chkEnableASPI, m_window->chkLimit28bit,
             m_window->chkUseCompression, m_window->chkToxicOS, m_window->txtTargetkbps,
             m_window->txtDiscDatabase})
        w->setEnabled(enabled);
}

// Has to cover the same fields as setOptions(): WriteToolConfig() builds the file from what is
// returned here, so a control left out would not reach it.
ToolOptions ToolConfigHandler::options() const {
    ToolOptions o;
    o.discDatabase = m_window->txtDiscDatabase->text();
    o.autoThrottle = m_window->chkAutoThrottle->isChecked();
    o.enableAspi = m_window->chkEnableASPI->isChecked();
    o.limitTo28bit = m_window->chkLimit28bit->isChecked();
    o.toxicOS = m_window->chkToxicOS->isChecked();
    o.targetKbps = m_window->txtTargetkbps->text();
    o.useCompression = m_window->chkUseCompression->isChecked();
    return o;
}

void ToolConfigHandler::setOptions(const ToolOptions& o) {
    m_window->txtDiscDatabase->setText(o.discDatabase);
    m_window->chkAutoThrottle->setChecked(o.autoThrottle);
    m_window->chkEnableASPI->setChecked(o.enableAspi);
    m_window->chkLimit28bit->setChecked(o.limitTo28bit);
    m_window->chkToxicOS->setChecked(o.toxicOS);
    m_window->txtTargetkbps->setText(o.targetKbps);
    m_window->chkUseCompression->setChecked(o.useCompression);
}

// Leaves the options on the tab alone unless the read succeeds: a missing folder returns silently,
// a missing file is created empty, and an unreadable one is reported and remembered in
// m_unreadFile.
void ToolConfigHandler::ReadToolConfig() {
    const QString folder = m_settings.read(kAppDataKey);
    const QString path = ToolConfigPath(folder);
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return;
    QFile file(path);
    if (!info.exists()) {
        // A folder the tool has not written to yet: start its file empty.
        if (file.open(QIODevice::WriteOnly))
            file.close();
        return;
    }
    QString reason;
    const std::optional<QByteArray> data = ReadOrdinaryFile(path, kMaxToolConfigBytes, &reason);
    if (!data) {
        // The tab keeps what it shows; the file itself is only replaced when the user says so.
        m_unreadFile = path;
        m_dialogs.warn(QStringLiteral("The hdl_dump configuration file could not be read:\n") +
                       QDir::toNativeSeparators(path) + QStringLiteral("\n") + reason);
        return;
    }
    m_unreadFile.clear();
    // Starts from the controls, so an option that ApplyToolConfig() does not set keeps the value
    // on the tab.
    ToolOptions o = options();
    ApplyToolConfig(QString::fromLocal8Bit(*data), folder, o);
    setOptions(o);
}

ToolConfigHandler::WriteResult ToolConfigHandler::WriteToolConfig() {
    const QString folder = m_settings.read(kAppDataKey);
    const QString path = ToolConfigPath(folder);
    // The path is compared because the folder may have changed since the failed read; a file in
    // another folder needs no question. If the unread file has gone meanwhile, the isFile() check
    // further down deals with it.
    if (path == m_unreadFile && QFileInfo(path).exists()) {
        // What the tab shows did not come from this file: replacing it could lose the
        // user's options, so only with their say-so.
        if (!QFileInfo(path).isFile()) {
            m_dialogs.warn(NotOrdinaryText(path));
            return WriteResult::Kept;
        }
        if (m_dialogs.message(ReplaceUnreadText(path), MessageIcon::Exclamation,
                              MessageButtons::YesNo) != MessageAnswer::Yes)
            return WriteResult::Kept;
        // The consent lasts: later saves do not ask again until another read fails.
        m_unreadFile.clear();
    }
    // The file must already exist, even if empty. FolderNotSet makes SettingsWindowHost destroy
    // the window instead of hiding it.
    if (!QFileInfo(path).isFile()) {
        m_dialogs.warn(NotSavedText());
        return WriteResult::FolderNotSet;
    }
    ToolOptions o = options();
    QString address = m_txtIP ? m_txtIP->text() : QString();
    const QString text = BuildToolConfig(o, address, folder);
    // The values BuildToolConfig() leaves in the options and the address go back on screen, so the
    // controls agree with them. The address box is set only on a difference, because setText()
    // also resets the cursor and the undo history.
    setOptions(o);
    if (m_txtIP && m_txtIP->text() != address)
        m_txtIP->setText(address);

    // Written beside the old file and renamed over it: a failed write keeps the old file whole.
    const QString error = WriteFileReplacing(path, text.toLocal8Bit());
    if (error.isEmpty())
        return WriteResult::Written;
    m_dialogs.warn(QStringLiteral("HDL_Dump settings could not be saved to ") +
                   QDir::toNativeSeparators(path) + QStringLiteral(":\n") + error);
    return WriteResult::Failed;
}
