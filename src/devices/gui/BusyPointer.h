#pragma once

#include <QGuiApplication>

// The hourglass while a tool command runs: set for the life of this object, so the default
// pointer comes back on every way out of the handler.
class BusyPointer {
public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};
