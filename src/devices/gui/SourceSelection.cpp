#include "devices/gui/SourceSelection.h"

#include "tool/ArgumentCheck.h"
#include "tool/ToolLocation.h"

#include "app/AppState.h"
#include "app/gui/frmMain.h"
#include "config/SettingsStore.h"
#include "devices/DeviceNames.h"
#include "devices/gui/BusyPointer.h"
#include "devices/gui/DeviceQuery.h"
#include "interpret/ToolFailure.h"
#include "operations/BatchImages.h"
#include "operations/gui/CompatMenu.h"
#include "platform/gui/Dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int DvdTypeIndex = 1; // cmbType: "CD-ROM", "DVD-ROM"
}

SourceSelection::SourceSelection(frmMain& window, AppState& state, ToolDispatch& tool,
                                 ToolDispatch::ParseOutputHook parseOutput,
                                 const Settings& settings, Dialogs& dialogs, CompatMenu& compat,
                                 QObject* parent)
    : QObject(parent), m_window(window), m_state(state), m_tool(tool),
      m_parseOutput(std::move(parseOutput)), m_settings(settings), m_dialogs(dialogs),
      m_compat(compat) {
    // The interpreter selects image-file mode itself when no drive holds a disc, so the
    // handlers follow the checked state rather than the mouse.
    connect(m_window.optOptical, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            optOptical_Click();
    });
    connect(m_window.optISO, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            optISO_Click();
    });
    // Only the user's choice reads a disc: entries the query adds move the selection too.
    connect(m_window.cmbOptical, &QComboBox::activated, this, &SourceSelection::cmbOptical_Click);
    connect(m_window.cmdISO, &QPushButton::clicked, this, &SourceSelection::cmdISO_Click);
    connect(m_window.txtISO, &QLineEdit::textChanged, this, &SourceSelection::txtISO_Change);
}

QString SourceSelection::SelectedOpticalDevice() const {
    if (m_window.cmbOptical->currentIndex() < 0)
        return QString();
    return OpticalDeviceName(m_window.cmbOptical->currentText(), m_state.OpticalDriveNames);
}

void SourceSelection::selectImageMode() {
    if (m_window.optISO->isChecked())
        optISO_Click();
    else
        m_window.optISO->setChecked(true); // its handler runs
}

void SourceSelection::optOptical_Click() {
    if (!m_tool.ToolPresent()) {
        m_tool.ShowToolMissing();
        selectImageMode();
        return;
    }
    m_window.txtISO->clear();
    m_window.txtISO->setEnabled(false);
    m_window.cmdISO->setEnabled(false);
    m_window.txtGameName->clear();
    m_window.txtGameStartup->clear();
    m_window.txtGameSize->clear();
    m_window.cmbType->setCurrentIndex(DvdTypeIndex);
    m_window.lblDVD9->setVisible(false);
    m_window.cmbOptical->setEnabled(true);
    m_window.cmdCompat->setEnabled(false);
    m_window.cmbOptical->clear();
    {
        BusyPointer busy;
        RunDeviceQuery(m_tool, m_parseOutput, m_state.blnQueryingOptical);
    }
    // No drive held a disc (the interpreter has gone back to image files), or the user chose
    // image files while the query ran.
    if (!m_window.optOptical->isChecked())
        return;
    if (m_window.cmbOptical->count() == 1) {
        m_window.cmbOptical->setCurrentIndex(0);
        cmbOptical_Click();
    } else {
        // With several drives nothing is chosen until the user picks one.
        m_window.cmbOptical->setCurrentIndex(-1);
    }
    m_compat.ClearCompatFlags();
}

void SourceSelection::optISO_Click() {
    m_window.cmbOptical->setCurrentIndex(-1);
    m_window.cmbOptical->setEnabled(false);
    m_window.cmdISO->setEnabled(true);
    m_window.txtISO->setEnabled(true);
    m_window.txtGameName->clear();
    m_window.txtGameStartup->clear();
    m_window.cmdCompat->setEnabled(false);
    m_window.cmdMakeISO->setEnabled(false);
    m_window.lblDVD9->setVisible(false);
    m_compat.ClearCompatFlags();
}

void SourceSelection::cmbOptical_Click() {
    if (m_window.cmbOptical->currentIndex() < 0)
        return;
    if (!m_tool.ToolPresent()) {
        m_tool.ShowToolMissing();
        return;
    }
    readDiscInfo(DiscInfoArguments(SelectedOpticalDevice()), SelectedOpticalDevice());
}

void SourceSelection::cmdISO_Click() {
    if (!m_tool.ToolPresent()) {
        m_tool.ShowToolMissing();
        return;
    }
    FileDialogRequest request;
    request.filter = ImageFileFilter();
    request.defaultExt = ImageDefaultExtension();
    request.mustExist = true;
    request.initialDir = m_settings.read(QStringLiteral("DefaultISO"));
    // Several images chosen at once go to the batch window.
    const std::optional<QStringList> files = m_dialogs.openFiles(request);
    if (files && files->size() > 1) {
        OpenImages(*files);
        return;
    }
    const std::optional<QString> chosen =
        files && !files->isEmpty() ? std::optional<QString>(files->constFirst()) : std::nullopt;
    if (!chosen || chosen->isEmpty()) {
        m_window.txtISO->clear();
        m_window.txtGameName->clear();
        m_window.txtGameStartup->clear();
        m_window.txtGameSize->clear();
        m_window.cmbType->setCurrentIndex(DvdTypeIndex);
        m_window.cmdCompat->setEnabled(false);
        return;
    }
    openImage(*chosen);
}

void SourceSelection::openImage(const QString& path) {
    // Inside the double quotes of the command line a quote would end the path early.
    if (const QString problem = ArgumentProblem(ArgumentKind::FilePath, path); !problem.isEmpty()) {
        m_dialogs.warn(problem);
        return;
    }
    m_compat.ClearCompatFlags();
    m_window.txtISO->setText(path);
    readDiscInfo(ImageInfoArguments(path), path);
}

void SourceSelection::OpenImages(const QStringList& given) {
    if (given.isEmpty())
        return;
    // The window is locked while a run or a long command goes on: the image source cannot be
    // chosen by hand then either.
    if (!m_window.optISO->isEnabled()) {
        m_dialogs.warn(BusyOpeningText(given));
        return;
    }
    const QStringList paths = ImagesIn(given);
    if (paths.isEmpty()) {
        m_dialogs.warn(NoImagesText(given));
        return;
    }
    if (paths.size() > 1 && m_openBatch) {
        if (!m_tool.ToolPresent()) {
            m_tool.ShowToolMissing();
            return;
        }
        m_openBatch(paths);
        return;
    }
    const QString& first = paths.first();
    // The dialog of Browse accepts only a file that exists.
    if (!FileExists(first)) {
        m_dialogs.warn(MissingImageText(first));
        return;
    }
    if (!m_tool.ToolPresent()) {
        m_tool.ShowToolMissing();
        return;
    }
    m_window.optInstall->setChecked(true);
    if (!m_window.optISO->isChecked())
        m_window.optISO->setChecked(true); // its handler runs
    openImage(first);
    if (paths.size() > 1)
        m_dialogs.message(ImagesNotOpenedText(first, paths.mid(1)), MessageIcon::Information);
}

void SourceSelection::txtISO_Change(const QString& text) {
    m_compat.IsoPathChanged(text);
}

void SourceSelection::readDiscInfo(const QString& arguments, const QString& source) {
    // A source that cannot be read must not keep the size of the game read before it.
    m_state.GameSizeMB.clear();
    m_state.blnReadingDiscInfo = true;
    BusyPointer busy;
    const ToolRun run = m_tool.HDL_Command(arguments);
    if (m_parseOutput)
        m_parseOutput(run.output);
    if (!m_state.blnReadingDiscInfo)
        return; // the interpreter has read the answer and said what there was to say
    // No game line and no answer the interpreter knows (an image that is not a game disc, a
    // file the tool cannot open, a tool that is missing or failed without a word): the tool's
    // own words, or how it ended, are shown, so that a failed read is never taken for an empty
    // one.
    m_state.blnReadingDiscInfo = false;
    if (const QString failure = ToolFailureText(run); !failure.isEmpty())
        m_dialogs.warn(DiscInfoFailedText(source, failure));
}
