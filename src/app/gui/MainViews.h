#pragma once

#include <QObject>

class frmMain;

// Switches the main window between its Install, Browse and Job Queue views. Install and Browse
// share the right column; the job frame covers the whole upper area while it is shown, and
// selecting Install or Browse again (as "Go Back to Main Window" does) takes it away.
class MainViews final : public QObject {
    Q_OBJECT
public:
    explicit MainViews(frmMain& window, QObject* parent = nullptr);

    void optInstall_Click();
    void optBrowse_Click();
    void optJobQueue_Click();

private:
    frmMain& m_window;
};
