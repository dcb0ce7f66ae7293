// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Makes sure that the program ends once its event loop has returned, however
// the toolkit's teardown that follows goes. Armed, it ends the process with
// the loop's status if it is not destroyed within the grace time: first a
// line on stderr, then, in a build with LeakSanitizer, the leak check that a
// normal exit would have run, which ends the process with LeakSanitizer's own
// exit code when it finds leaks. Destroyed in time, it does nothing.
class ExitWatchdog
{
public:
    ExitWatchdog() = default;
    ~ExitWatchdog();
    ExitWatchdog(const ExitWatchdog &) = delete;
    ExitWatchdog &operator=(const ExitWatchdog &) = delete;

    // Only the first arming counts: the program's end is already on its way.
    void arm(int status, std::chrono::milliseconds grace);

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_thread;
};
