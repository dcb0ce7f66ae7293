// SPDX-License-Identifier: GPL-3.0-or-later
#include "exitwatchdog.h"

#include <cstdlib>

// In a build with LeakSanitizer, its check; elsewhere, absent.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

void ExitWatchdog::arm(int status, std::chrono::milliseconds grace)
{
    m_thread = std::thread([this, status, grace] {
        std::unique_lock lock(m_mutex);
        if (m_finished.wait_for(lock, grace, [this] { return m_done; }))
            return;
        // What is left is the toolkit's, held up: nothing of the program's own
        // remains to be destroyed or saved. A leak check would have run at a
        // normal exit; it runs here too.
        int ended = status;
        if (__lsan_do_recoverable_leak_check && __lsan_do_recoverable_leak_check() != 0)
            ended = EXIT_FAILURE;
        std::_Exit(ended);
    });
}

ExitWatchdog::~ExitWatchdog()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_finished.notify_one();
    m_thread.join();
}
