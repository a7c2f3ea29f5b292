#include "platform/gui/PowerCountdown.h"

#include "platform/ApplicationTitle.h"
#include "platform/Waits.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

PowerCountdown::PowerCountdown(PowerAction action, int seconds, QWidget* parent)
    : QDialog(parent), m_action(action), m_left(seconds) {
    setObjectName(QStringLiteral("PowerCountdown"));
    setWindowTitle(ApplicationTitle());
    // It must be seen: the program's other windows may be hidden in the notification area.
    setWindowFlag(Qt::WindowStaysOnTopHint);

    lblCountdown = new QLabel(PowerCountdownText(action, m_left), this);
    lblCountdown->setObjectName(QStringLiteral("lblCountdown"));
    lblCountdown->setWordWrap(true);
    lblCountdown->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    cmdCancel = new QPushButton(tr("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdNow = new QPushButton(PowerNowCaption(action), this);
    cmdNow->setObjectName(QStringLiteral("cmdNow"));
    cmdNow->setAutoDefault(false);
    cmdCancel->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdNow);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCountdown);
    layout->addLayout(buttons);
    setTabOrder(cmdCancel, cmdNow);
    cmdCancel->setFocus(Qt::OtherFocusReason);

    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdNow, &QPushButton::clicked, this, &PowerCountdown::confirm);

    m_timer = new QTimer(this);
    m_timer->setInterval(static_cast<int>(std::lround(1000 * WaitScale())));
    connect(m_timer, &QTimer::timeout, this, &PowerCountdown::tick);
    connect(this, &QDialog::finished, m_timer, &QTimer::stop);
    m_timer->start();
}

void PowerCountdown::tick() {
    if (m_left > 0)
        --m_left;
    lblCountdown->setText(PowerCountdownText(m_action, m_left));
    if (m_left == 0)
        confirm();
}

void PowerCountdown::confirm() {
    if (m_done)
        return;
    m_done = true;
    m_timer->stop();
    // The window stays while the system is asked, so that a refusal is shown in front of it,
    // above every other window of the program; whoever asks closes it with the answer.
    lblCountdown->setText(PowerAskingText(m_action));
    cmdCancel->setEnabled(false);
    cmdNow->setEnabled(false);
    emit confirmed(m_action);
}
