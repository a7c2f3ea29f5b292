#pragma once

#include <QObject>
#include <QPointer>

class Desktop;
class QLabel;
class QWidget;
class frmAbout;
class frmMain;

// Opens the About window from the main window's About button: the version word of the main
// caption, always on top, the acknowledgement typed one character every 15 ms while the program
// stays responsive, and link labels that open their pages in the browser.
class AboutHandler final : public QObject {
    Q_OBJECT
public:
    // The four addresses the links open.
    static constexpr const char* ToolHomePage = "https://github.com/ps2homebrew/hdl-dump";
    static constexpr const char* CommunitySite = "https://www.ps2-home.com/";
    static constexpr const char* CommunityName = "PS2-Home";
    static constexpr const char* ReleaseThread = "https://www.ps2-home.com/forum/";

    // The acknowledgement typed into the window.
    static QString AcknowledgementText();

    // The main window's caption carries the version word; its About button opens the window.
    AboutHandler(frmMain& mainWindow, Desktop& desktop, QObject* parent = nullptr);
    ~AboutHandler() override;

    frmAbout* window() const { return m_about; }
    bool isTyping() const { return m_typing; }

public slots:
    void cmdAbout_Click();
    void closeWindow(); // exit: the window goes, typing or not

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void typeAcknowledgement();
    void openLink(const QLabel* label);

    frmMain& m_main;
    Desktop& m_desktop;
    QPointer<frmAbout> m_about;
    bool m_typing = false;
};
