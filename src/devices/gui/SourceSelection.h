#pragma once

#include "tool/gui/ToolDispatch.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

struct AppState;
class CompatMenu;
class Dialogs;
class Settings;
class frmMain;

// The source of a new game on the Install page: a disc in an optical drive (cmbOptical) or an
// image file chosen with the browse dialog (txtISO). Choosing a source asks the tool to identify
// the game and lets the interpreter fill the install fields; every new source clears the
// compatibility flags.
class SourceSelection final : public QObject {
    Q_OBJECT
public:
    SourceSelection(frmMain& window, AppState& state, ToolDispatch& tool,
                    ToolDispatch::ParseOutputHook parseOutput, const Settings& settings,
                    Dialogs& dialogs, CompatMenu& compat, QObject* parent = nullptr);

    // The tool's device name of the chosen optical drive (empty when none is chosen).
    QString SelectedOpticalDevice() const;

    // Images handed to the program from outside (its command line, a second start, files or
    // folders dropped on it), or chosen together with Browse: folders stand for the images in
    // them (see ImagesIn). One image is opened on the Install page exactly as if Browse had
    // chosen it; several go to the batch window. While a run or a command keeps the window
    // locked nothing is opened, and the user is told.
    void OpenImages(const QStringList& paths);

    // Where several images go (the batch window); until it is set, only the first is opened
    // and the user is told which others were not.
    using BatchOpener = std::function<void(const QStringList& images)>;
    void setBatchOpener(BatchOpener opener) { m_openBatch = std::move(opener); }

    // The control handlers; the controls' signals run them, and so may other parts.
    void optOptical_Click();
    void optISO_Click();
    void cmbOptical_Click();
    void cmdISO_Click();
    void txtISO_Change(const QString& text);

private:
    // Runs "cdvd_info2" with the given arguments and lets the interpreter read the answer;
    // an answer it cannot read is shown with the source's name.
    void readDiscInfo(const QString& arguments, const QString& source);
    void selectImageMode();
    // What Browse does with the file the dialog returned.
    void openImage(const QString& path);

    frmMain& m_window;
    AppState& m_state;
    ToolDispatch& m_tool;
    ToolDispatch::ParseOutputHook m_parseOutput;
    const Settings& m_settings;
    Dialogs& m_dialogs;
    CompatMenu& m_compat;
    BatchOpener m_openBatch;
};
