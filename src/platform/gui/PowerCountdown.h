#pragma once

#include "platform/PowerTexts.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

// The last word before the computer is powered off or put in standby: a countdown the user can
// cancel. Cancel comes first, has the focus and is the default, so a stray Enter keeps the
// computer on. confirmed() is emitted when the time is up or the user chooses to go on at once;
// the window then says that the system is being asked, until its owner closes it. Cancel,
// Escape and the close box end the countdown without it.
class PowerCountdown final : public QDialog {
    Q_OBJECT
public:
    static constexpr int Seconds = 30;

    explicit PowerCountdown(PowerAction action, int seconds = Seconds, QWidget* parent = nullptr);

    int secondsLeft() const { return m_left; }

    QLabel* lblCountdown;
    QPushButton* cmdCancel;
    QPushButton* cmdNow;

signals:
    void confirmed(PowerAction action);

private:
    void tick();
    void confirm();

    PowerAction m_action;
    int m_left;
    QTimer* m_timer;
    bool m_done = false;
};
