#include "app/gui/MainViews.h"

#include "app/gui/frmMain.h"

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QTreeView>

namespace {

// A keyboard user must not be left with the focus on a control that has just been covered.
void KeepFocusVisible(QWidget* fallback) {
    QWidget* focus = QApplication::focusWidget();
    if (fallback && fallback->window()->isActiveWindow() && (!focus || !focus->isVisible()))
        fallback->setFocus(Qt::OtherFocusReason);
}

} // namespace

MainViews::MainViews(frmMain& window, QObject* parent) : QObject(parent), m_window(window) {
    // Selecting an option from code switches the view as a click does.
    connect(m_window.optInstall, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            optInstall_Click();
    });
    connect(m_window.optBrowse, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            optBrowse_Click();
    });
    connect(m_window.optJobQueue, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            optJobQueue_Click();
    });
}

void MainViews::optInstall_Click() {
    m_window.fmInstall->setVisible(true);
    m_window.fmBrowse->setVisible(false);
    m_window.fmJob->setVisible(false);
    KeepFocusVisible(m_window.optInstall);
}

void MainViews::optBrowse_Click() {
    m_window.fmInstall->setVisible(false);
    m_window.fmBrowse->setVisible(true);
    m_window.fmJob->setVisible(false);
    KeepFocusVisible(m_window.optBrowse);
}

void MainViews::optJobQueue_Click() {
    // Install and Browse stay as they are beneath the job frame, so going back finds them.
    m_window.fmJob->setVisible(true);
    m_window.fmJob->raise();
    KeepFocusVisible(m_window.lstJob);
}
