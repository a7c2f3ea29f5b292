#pragma once

#include <QObject>

class QSocketNotifier;

// The requests to end that the system sends the program (SIGTERM when the session ends or
// the service manager stops it, SIGHUP when its terminal goes, SIGINT for CTRL+C where it was
// started), turned into one signal on the event loop, so that the program ends through its own
// exit procedure: a running tool is stopped, a held one continued and stopped, and nothing is
// left half done. Each of these signals is caught once: a second one ends the program at once,
// as it would without this.
class StopSignals final : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // Whether the handlers are in place.
    bool isValid() const { return m_notifier != nullptr; }

signals:
    void stopRequested(int signalNumber);

private:
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};
