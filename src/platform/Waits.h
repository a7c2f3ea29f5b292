#pragma once

#include <functional>

// The one way this program waits. Every wait runs a local event loop, so windows stay
// responsive and nested handlers run, and it sleeps in the event dispatcher between events:
// waiting costs no CPU.

// Runs the event loop until done() returns true or timeoutMs milliseconds have passed
// (timeoutMs < 0 waits without a limit). done() is tested before the first event and after
// every batch of events. Returns the last result of done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);

// Processes events for the given time.
void PauseMilliseconds(int ms);
void PauseSeconds(double seconds);

// Processes the events that are pending now, without waiting for more.
void ProcessPendingEvents();

// Tests shorten the program's fixed waits (retry waits, pauses) by a factor; 1.0 by default.
// WaitUntil's explicit timeouts are scaled too.
void SetWaitScale(double factor);
double WaitScale();
