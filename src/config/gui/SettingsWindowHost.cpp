/*
 * Builds the settings window on demand, connects it to its two handlers and decides how it goes
 * away. window() leads to create(), which wires the tabs and buttons, loads the stored settings
 * and only then emits created(). The closing buttons set SaveOnClose and, like the close box, end
 * in CloseWindow(), which hides the window or hands it to destroyWindow(). Both handlers are
 * children of the window, so they die with it.
 */
#include "config/gui/SettingsWindowHost.h"

#include "config/SettingsStore.h"
#include "config/gui/GuiSettingsHandler.h"
#include "config/gui/ToolConfigHandler.h"
#include "config/gui/frmSettings.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>

SettingsWindowHost::SettingsWindowHost(const Settings& settings, Dialogs& dialogs,
                                       SettingsTargets targets, QObject* parent)
    : QObject(parent), m_settings(settings), m_dialogs(dialogs), m_targets(std::move(targets)) {}

SettingsWindowHost::~SettingsWindowHost() {
    // The window has no parent to delete it. The QPointer is null after an earlier destruction,
    // and deleting null does nothing.
    delete m_window;
}

frmSettings* SettingsWindowHost::window() {
    if (!m_window)
        create();
    return m_window;
}

void SettingsWindowHost::create() {
    auto* window = new frmSettings;
    m_window = window;
    connect(window->TabStrip, &QTabBar::currentChanged, this, &SettingsWindowHost::showFrameOf);

    m_toolConfig = new ToolConfigHandler(window, m_settings, m_dialogs, m_targets.txtIP, window);
    m_guiSettings =
        new GuiSettingsHandler(window, m_settings, m_dialogs, *m_toolConfig, m_targets, window);

    connect(window->cmdExit, &QPushButton::clicked, this, [this] {
        m_toolConfig->SaveOnClose = true;
        CloseWindow();
    });
    connect(window->cmdExitNoSave, &QPushButton::clicked, this, [this] {
        m_toolConfig->SaveOnClose = false;
        CloseWindow();
    });
    connect(window, &frmSettings::closeRequested, this, &SettingsWindowHost::CloseWindow);

    if (!m_settings.fileExists())
        m_settings.writeDefaults();
    m_guiSettings->LoadGuiSettings();
    m_toolConfig->ReadToolConfig();
    emit created(window);
}

void SettingsWindowHost::SelectTab(int index) {
    frmSettings* w = window();
    w->TabStrip->setCurrentIndex(index);
    // setCurrentIndex() emits nothing when the tab is already current, so the frame is set here as
    // well. Reading the index back covers an index the tab bar refused.
    showFrameOf(w->TabStrip->currentIndex());
}

void SettingsWindowHost::showFrameOf(int index) {
    if (!m_window)
        return;
    // The caption decides, as the tabs are named.
    const QString caption = m_window->TabStrip->tabText(index);
    QGroupBox* shown = caption == QLatin1String("HDL_Dump") ? m_window->fmHDL_Dump
                       : caption == QLatin1String("GUI")    ? m_window->fmGUI
                                                            : m_window->fmTools;
    for (QGroupBox* frame : {m_window->fmHDL_Dump, m_window->fmGUI, m_window->fmTools})
        frame->setVisible(frame == shown);
}

void SettingsWindowHost::CloseWindow() {
    if (!m_window)
        return;
    // WriteToolConfig() runs only on a saving close; its results Written, Failed and Kept all just
    // hide the window.
    if (m_toolConfig->SaveOnClose &&
        m_toolConfig->WriteToolConfig() == ToolConfigHandler::WriteResult::FolderNotSet) {
        destroyWindow();
        return;
    }
    m_window->hide();
}

void SettingsWindowHost::destroyWindow() {
    frmSettings* window = m_window;
    // Cleared at once, so window() builds a new window even before the deferred deletion has run.
    m_window = nullptr;
    window->hide();
    // Later, not now: this may run inside a handler of one of its own buttons.
    window->deleteLater();
}
