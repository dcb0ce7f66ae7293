// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Makes sure that the program ends once its window is closed. Qt 6.4's
// Wayland client sometimes never returns from tearing down its connection to
// the compositor (its display waits for an event thread that waits for the
// compositor); the window is gone, and the process would stay. Armed when
// the event loop returns, the watchdog ends the process with the loop's
// status if the teardown that follows has not ended within the grace time.
// Destroyed in time, it does nothing.
class ExitWatchdog
{
public:
    ExitWatchdog() = default;
    ~ExitWatchdog();
    ExitWatchdog(const ExitWatchdog &) = delete;
    ExitWatchdog &operator=(const ExitWatchdog &) = delete;

    void arm(int status, std::chrono::milliseconds grace);

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_thread;
};
