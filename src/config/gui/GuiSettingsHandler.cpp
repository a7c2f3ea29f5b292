/*
 * Ties the controls of the settings window to the stored settings and to the look of the
 * application's windows. A toggled box or a picked colour or font writes its key and, where it
 * concerns the windows, is applied to them at once. LoadGuiSettings goes the other way: it sets
 * the boxes from the store, which fires the same handlers, so the constructor has to connect them
 * first. UseDefaults resets controls and store, then loads again so that the windows follow.
 * Targets other than the settings window may be null and are tested before they are dereferenced.
 */
#include "config/gui/GuiSettingsHandler.h"

#include "app/SoundCaption.h"

#include "app/gui/Topmost.h"
#include "app/gui/WindowPlace.h"
#include "config/ColorValue.h"
#include "config/SettingsStore.h"
#include "config/ToolConfig.h"
#include "config/gui/ToolConfigHandler.h"
#include "config/gui/frmSettings.h"
#include "interpret/TextRules.h"
#include "platform/gui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

namespace {

const QString kDesignFont = QLatin1String(kDesignFontValue);

bool switchOn(const QString& text) {
    // Only the number 1 means on; a stored 2 or -1 reads as off.
    return value(text) == 1;
}
QString switchText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The nearest palette role of a system colour index.
QPalette::ColorRole systemRole(int index) {
    // Several indexes share a role, and an index not listed falls back to the window background,
    // so a strange stored value still gives a usable colour.
    switch (index) {
    case 5:
        return QPalette::Base; // window background
    case 8:
        return QPalette::Text; // window text
    case 13:
        return QPalette::Highlight; // selection
    case 14:
        return QPalette::HighlightedText; // selected text
    case 15:
        return QPalette::Button; // button face
    case 16:
        return QPalette::Dark; // button shadow
    case 17:
        return QPalette::PlaceholderText; // grey text
    case 18:
        return QPalette::ButtonText; // button text
    case 20:
        return QPalette::Light; // button highlight
    case 21:
        return QPalette::Shadow; // dark shadow
    case 22:
        return QPalette::Midlight; // 3-D light
    case 23:
        return QPalette::ToolTipText; // tip text
    case 24:
        return QPalette::ToolTipBase; // tip background
    case 7:                           // menu text
    case 9:                           // caption text
    case 19:
        return QPalette::WindowText; // inactive caption text
    default:
        return QPalette::Window;
    }
}

QColor colorFor(std::int32_t color, QPalette::ColorGroup group) {
    // System colours are looked up in the application's palette, not a widget's, so colours
    // painted earlier do not feed back into the result. The default Backcolor, -2147483633, is the
    // lowest 32-bit value plus 15, so it takes the Button role.
    if (IsSystemColor(color))
        return QApplication::palette().color(group, systemRole(SystemColorIndex(color)));
    return QColor::fromRgb(ColorRefToRgb(color));
}

void paint(QWidget* widget, std::int32_t color, std::initializer_list<QPalette::ColorRole> roles) {
    // Starting from the widget's present palette keeps the roles not listed, so painting the
    // background does not undo a foreground painted just before.
    QPalette palette = widget->palette();
    // Disabled controls keep their greyed look.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : roles)
            palette.setColor(group, role, colorFor(color, group));
    widget->setPalette(palette);
}

// The controls of one window: its own child widgets, not those of other windows or pop-up
// menus that happen to be its children.
QList<QWidget*> controlsOf(QWidget* window) {
    QList<QWidget*> controls;
    // findChildren searches the whole tree, so controls nested in frames or tabs are found too.
    // The window itself is not in the result; callers that want it changed must do so separately.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window)
            controls << w;
    return controls;
}

} // namespace

GuiSettingsHandler::GuiSettingsHandler(frmSettings* window, const Settings& settings,
                                       Dialogs& dialogs, ToolConfigHandler& toolConfig,
                                       SettingsTargets targets, QObject* parent)
    : QObject(parent), m_window(window), m_settings(settings), m_dialogs(dialogs),
      m_toolConfig(toolConfig), m_targets(std::move(targets)) {
    // The boxes use toggled, not clicked, because it also fires when code calls setChecked, which
    // LoadGuiSettings relies on. It fires only on a real change of state, which keeps handlers
    // that set each other's boxes from looping.
    connect(window->chkShutdownPC, &QCheckBox::toggled, this, &GuiSettingsHandler::shutdownChanged);
    connect(window->chkStandby, &QCheckBox::toggled, this, &GuiSettingsHandler::standbyChanged);
    bindSwitch(window->chkShutdownPS2, "TurnOffPS2");
    bindSwitch(window->chkClosePS2, "ClosePS2");
    connect(window->chkStayOnTop, &QCheckBox::toggled, this, &GuiSettingsHandler::stayOnTopChanged);
    bindSwitch(window->chkBalloonTips, "BalloonTips");
    bindSwitch(window->chkCloseStatus, "CloseStatus");
    bindSwitch(window->chkStatusServer, "StatusServer");
    bindSwitch(window->chkVerifyInstalls, "VerifyInstalls");
    connect(window->chkColors, &QCheckBox::toggled, this, &GuiSettingsHandler::colorsChanged);

    connect(window->cmdForecolor, &QPushButton::clicked, this, [this] { pickColor(true); });
    connect(window->cmdBackcolor, &QPushButton::clicked, this, [this] { pickColor(false); });
    connect(window->cmdFont, &QPushButton::clicked, this, &GuiSettingsHandler::pickFont);
    connect(window->cmdDefaultISO, &QPushButton::clicked, this,
            &GuiSettingsHandler::pickDefaultIso);
    connect(window->cmdDiskDatabase, &QPushButton::clicked, this,
            &GuiSettingsHandler::pickDiskDatabase);
    connect(window->cmdSounds, &QPushButton::clicked, this, &GuiSettingsHandler::popUpSounds);
    connect(window->cmdDefaults, &QPushButton::clicked, this, &GuiSettingsHandler::UseDefaults);
}

QString GuiSettingsHandler::DefaultsQuestion() {
    return QStringLiteral("Are you sure you want to reset all of your settings to default for "
                          "both hdl_dump and the GUI?");
}

void GuiSettingsHandler::bindSwitch(QCheckBox* box, const char* key) {
    const QString name = QLatin1String(key);
    // The key is captured as a copy because the lambda runs long after this call has returned.
    // With this as the context object, the connection ends when the handler is destroyed.
    connect(box, &QCheckBox::toggled, this,
            [this, name](bool on) { m_settings.write(name, switchText(on)); });
}

void GuiSettingsHandler::shutdownChanged() {
    // Shutting down and standing by exclude each other: the last one chosen wins.
    if (m_window->chkShutdownPC->isChecked() && m_window->chkStandby->isChecked())
        m_window->chkStandby->setChecked(false);
    // If standby was unchecked above, standbyChanged has already run and stored StandbyPC as 0. It
    // found only one box checked, so it left this one alone, and the two keys agree with the
    // boxes.
    m_settings.write(QStringLiteral("TurnOffPC"), switchText(m_window->chkShutdownPC->isChecked()));
}

void GuiSettingsHandler::standbyChanged() {
    // When both boxes start clear and the file holds 1 for both, LoadGuiSettings checks shutdown
    // first and standby second, so standby wins here and TurnOffPC is stored as 0.
    if (m_window->chkShutdownPC->isChecked() && m_window->chkStandby->isChecked())
        m_window->chkShutdownPC->setChecked(false);
    m_settings.write(QStringLiteral("StandbyPC"), switchText(m_window->chkStandby->isChecked()));
}

void GuiSettingsHandler::stayOnTopChanged() {
    const bool onTop = m_window->chkStayOnTop->isChecked();
    // The main window may be null, which the loop skips. The status window takes part only while
    // it is visible, unlike in windows(), which includes it when hidden.
    QList<QWidget*> affected{m_targets.mainWindow, m_window};
    if (m_targets.statusWindow && m_targets.statusWindow->isVisible())
        affected << m_targets.statusWindow;
    for (QWidget* w : affected) {
        if (!w)
            continue;
        if (onTop)
            SetTopmost(w);
        else
            ClearTopmost(w);
    }
    m_settings.write(QStringLiteral("StayOnTop"), switchText(onTop));
}

void GuiSettingsHandler::colorsChanged() {
    const bool on = m_window->chkColors->isChecked();
    // Stored before the branch, so that switching off, which returns early, is saved as well.
    m_settings.write(QStringLiteral("UseColor"), switchText(on));
    if (!on) {
        m_window->cmdForecolor->setEnabled(false);
        m_window->cmdBackcolor->setEnabled(false);
        // The stored custom colours stay for the next time colours are switched on.
        ApplyColors(true, kSystemButtonText);
        ApplyColors(false, kSystemButtonFace);
        return;
    }
    const std::int32_t back = ColorFromText(m_settings.read(QStringLiteral("Backcolor")));
    const std::int32_t fore = ColorFromText(m_settings.read(QStringLiteral("Forecolor")));
    // Two zeros would give black text on black, so that pair counts as no colours chosen and
    // nothing is painted. One zero is a real choice: black text on a white background is applied.
    if (back != 0 || fore != 0) {
        ApplyColors(true, fore);
        ApplyColors(false, back);
    }
    m_window->cmdForecolor->setEnabled(true);
    m_window->cmdBackcolor->setEnabled(true);
}

QList<QWidget*> GuiSettingsHandler::windows() const {
    // Hidden windows are included, so a window shown later already has the current font and
    // colours.
    QList<QWidget*> list{m_window};
    if (m_targets.mainWindow)
        list << m_targets.mainWindow;
    if (m_targets.statusWindow)
        list << m_targets.statusWindow;
    return list;
}

void GuiSettingsHandler::ApplyFont(const QString& name, int size, bool bold, bool italic) {
    QFont font(name);
    // A size of 0 or less, such as a stored 0.4 after rounding, is not passed on, and the font
    // keeps the size QFont starts with.
    if (size > 0)
        font.setPointSize(size);
    font.setBold(bold);
    font.setItalic(italic);
    for (QWidget* window : windows()) {
        // The font is set on the controls and not on the window. txtOutput is passed over so that
        // the chosen font is not set on it.
        for (QWidget* control : controlsOf(window))
            if (control != m_targets.txtOutput)
                control->setFont(font);
        // A larger font must not push a window off its screen.
        KeepWindowOnScreen(*window);
    }
}

void GuiSettingsHandler::ApplyColors(bool foreground, std::int32_t color) {
    if (m_targets.picDiskSpace) {
        // The disk-space bar keeps its own colours: pin them, so that the colours given to its
        // window do not reach it through inheritance.
        QWidget* bar = m_targets.picDiskSpace;
        // This has to come before the painting below: once its parents were painted, the bar would
        // have inherited their colours and those would be pinned instead. Setting a role to the
        // value it already has still marks it as the widget's own, and Qt then stops taking it
        // from the parent.
        QPalette own = bar->palette();
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            for (QPalette::ColorGroup group :
                 {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                own.setColor(group, QPalette::ColorRole(role),
                             own.color(group, QPalette::ColorRole(role)));
        bar->setPalette(own);
    }
    for (QWidget* window : windows())
        for (QWidget* control : controlsOf(window)) {
            if (control == m_targets.picDiskSpace)
                continue;
            // Each side covers three roles because labels, input fields and buttons draw with
            // different ones.
            if (foreground)
                paint(control, color, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText});
            else
                paint(control, color, {QPalette::Window, QPalette::Base, QPalette::Button});
        }
    // controlsOf leaves out the window itself, so without this pass the area around the controls
    // would keep its old background.
    if (!foreground)
        for (QWidget* window : windows())
            paint(window, color, {QPalette::Window, QPalette::Button});
}

void GuiSettingsHandler::applyFontSetting(const QString& text) {
    // The design value and malformed text both give no font, and the windows then keep the one
    // they have.
    if (const std::optional<StoredFont> font = ParseStoredFont(text))
        ApplyFont(font->name, font->size, font->bold, font->italic);
}

void GuiSettingsHandler::LoadGuiSettings() {
    m_toolConfig.LocateAppDataFolder();

    const auto readSwitch = [this](QCheckBox* box, const char* key) {
        // A change runs the box's handler, as a click would: it is stored and applied.
        box->setChecked(switchOn(m_settings.read(QLatin1String(key))));
    };
    // The order of the shutdown and standby boxes matters, since checking the second clears the
    // first.
    readSwitch(m_window->chkClosePS2, "ClosePS2");
    readSwitch(m_window->chkShutdownPC, "TurnOffPC");
    readSwitch(m_window->chkStandby, "StandbyPC");
    readSwitch(m_window->chkShutdownPS2, "TurnOffPS2");
    m_window->txtDefaultISO->setText(m_settings.read(QStringLiteral("DefaultISO")));
    m_window->txtApplicationData->setText(m_settings.read(QStringLiteral("ApplicationData")));
    readSwitch(m_window->chkStayOnTop, "StayOnTop");
    readSwitch(m_window->chkBalloonTips, "BalloonTips");
    std::int32_t back = ColorFromText(m_settings.read(QStringLiteral("Backcolor")));
    std::int32_t fore = ColorFromText(m_settings.read(QStringLiteral("Forecolor")));
    readSwitch(m_window->chkColors, "UseColor");
    readSwitch(m_window->chkCloseStatus, "CloseStatus");
    readSwitch(m_window->chkStatusServer, "StatusServer");
    readSwitch(m_window->chkVerifyInstalls, "VerifyInstalls");

    const auto soundCaption = [this](QAction* entry, const char* key, const char* prefix) {
        if (entry)
            entry->setText(SoundCaption(prefix, m_settings.read(QLatin1String(key))));
    };
    soundCaption(m_targets.mnuTaskSound, "TaskSound", TaskSoundPrefix);
    soundCaption(m_targets.mnuTasksSound, "TasksSound", TasksSoundPrefix);

    QString font = m_settings.read(QStringLiteral("Font"));
    // A missing key is filled with the design value, so the file holds a Font entry from now on;
    // applying that value then changes nothing.
    if (font.isEmpty()) {
        font = kDesignFont;
        m_settings.write(QStringLiteral("Font"), font);
    }
    applyFontSetting(font);

    // colorsChanged ran above only if the box changed state. When it was already checked before
    // this load, this block is what brings newly stored colours to the windows.
    if (m_window->chkColors->isChecked()) {
        m_window->cmdForecolor->setEnabled(true);
        m_window->cmdBackcolor->setEnabled(true);
        // colorsChanged paints nothing for two zeros, so the defaults are stored here as text and
        // the locals get the matching numbers, which saves reading them back.
        if (back == 0 && fore == 0) {
            m_settings.write(QStringLiteral("Backcolor"), QLatin1String(kDefaultBackcolor));
            m_settings.write(QStringLiteral("Forecolor"), QLatin1String(kDefaultForecolor));
            back = kSystemButtonFace;
            fore = kSystemButtonText;
        }
        ApplyColors(true, fore);
        ApplyColors(false, back);
    }
}

void GuiSettingsHandler::pickColor(bool foreground) {
    const QString key = foreground ? QStringLiteral("Forecolor") : QStringLiteral("Backcolor");
    const std::int32_t current = ColorFromText(m_settings.read(key));
    // The dialog needs a concrete colour, so a stored system colour is shown as what it currently
    // looks like.
    const std::optional<QColor> chosen = m_dialogs.pickColor(colorFor(current, QPalette::Active));
    if (!chosen || !chosen->isValid())
        return;
    // From here on the setting is a fixed colour, even if it was a system colour that followed the
    // palette. Red is the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
    const std::int32_t color = ColorRefFromRgb(chosen->red(), chosen->green(), chosen->blue());
    ApplyColors(foreground, color);
    m_settings.write(key, ColorText(color));
}

void GuiSettingsHandler::pickFont() {
    // ApplyFont sets the font on this button along with the other controls, so the button's font
    // serves as the current one.
    const std::optional<QFont> chosen = m_dialogs.pickFont(m_window->cmdFont->font());
    if (!chosen)
        return;
    double points = chosen->pointSizeF();
    // A font sized in pixels reports -1 points. With 72 points to the inch, 16 pixels at 96 dpi
    // become 12 points.
    if (points <= 0 && chosen->pixelSize() > 0) {
        const QScreen* screen = m_window->screen();
        const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        points = chosen->pixelSize() * 72.0 / dpi;
    }
    // The windows get whole points while the stored text keeps the fraction. ParseStoredFont
    // rounds in the same way, so 10.5 shows at the same size now and after the next start.
    ApplyFont(chosen->family(), ClampToInt32(RoundHalfEven(points)), chosen->bold(),
              chosen->italic());
    m_settings.write(QStringLiteral("Font"),
                     StoredFontText(chosen->family(), points, chosen->bold(), chosen->italic()));
}

void GuiSettingsHandler::pickDefaultIso() {
    const std::optional<QString> folder = m_dialogs.pickFolder(
        QStringLiteral("Select PS2 Game ISO directory"), m_window->txtDefaultISO->text());
    // A cancelled dialog leaves both the setting and the field as they were.
    if (!folder || folder->isEmpty())
        return;
    const QString path = WithTrailingSlash(*folder);
    m_settings.write(QStringLiteral("DefaultISO"), path);
    m_window->txtDefaultISO->setText(path);
}

void GuiSettingsHandler::pickDiskDatabase() {
    FileDialogRequest request;
    request.filter = QStringLiteral("HDL_Dump Disk Database|") +
                     QLatin1String(kDiscDatabaseFileName) + QLatin1Char('|');
    request.mustExist = true;
    request.showHidden = true; // the tool's file is a dot file
    const QString folder = m_settings.read(QStringLiteral("ApplicationData"));
    if (!folder.isEmpty())
        request.initialDir = folder;
    const std::optional<QString> file = m_dialogs.openFile(request);
    if (!file || file->isEmpty())
        return;
    // The test leaves out the leading dot and ignores case, so hdl_dump.list and .HDL_DUMP.LIST
    // pass too. Another file is dropped without a message.
    if (!file->endsWith(QLatin1String("hdl_dump.list"), Qt::CaseInsensitive))
        return;
    // Only the field changes; no key is written to m_settings, as the path is one of the outside
    // tool's own options.
    m_window->txtDiscDatabase->setText(*file);
}

void GuiSettingsHandler::popUpSounds() {
    if (!m_targets.mnuSounds)
        return;
    QPushButton* button = m_window->cmdSounds;
    // popup wants screen coordinates, so the button's lower left corner is mapped to them and the
    // menu opens just below it. The call returns without waiting for a choice.
    m_targets.mnuSounds->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void GuiSettingsHandler::UseDefaults() {
    if (m_dialogs.message(DefaultsQuestion(), MessageIcon::Exclamation, MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return;
    const QString home = HomeAppDataFolder();
    // ApplicationData is not in the table of defaults, so writeDefaults would not reset it. It is
    // written here when the home folder can be listed, and otherwise left to the browse step.
    if (FolderExists(home)) {
        m_window->txtApplicationData->setText(home);
        m_window->txtDiscDatabase->setText(home + QLatin1String(kDiscDatabaseFileName));
        m_settings.write(QStringLiteral("ApplicationData"), home);
    } else {
        m_toolConfig.BrowseAppDataFolder();
    }
    // These options have no key in the table of defaults, so writeDefaults cannot reach them and
    // their controls are set one by one.
    m_window->chkAutoThrottle->setChecked(false);
    m_window->chkEnableASPI->setChecked(false);
    m_window->chkLimit28bit->setChecked(true);
    m_window->chkUseCompression->setChecked(false);
    m_window->txtTargetkbps->setText(QLatin1String(kDefaultTargetKbps));
    // LoadGuiSettings does not read the IP key, so the address field has to be reset here to match
    // the default stored below.
    if (m_targets.txtIP)
        m_targets.txtIP->setText(QLatin1String(kDefaultConsoleAddress));
    m_settings.writeDefaults();
    // Not among the classic defaults, but an option of this window all the same: back to off.
    if (!m_settings.read(QStringLiteral("VerifyInstalls")).isEmpty())
        m_settings.write(QStringLiteral("VerifyInstalls"), QStringLiteral("0"));
    // Has to come after the writes, or the old values would be loaded again. The switches,
    // colours, sound captions and ISO folder now follow the store.
    LoadGuiSettings();
}
