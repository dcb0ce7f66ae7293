// SPDX-License-Identifier: GPL-3.0-or-later
#include "exitwatchdog.h"

#include <cstdio>
#include <cstdlib>

// In a build with LeakSanitizer, its end-of-process check, which ends the
// process itself, with the sanitizer's configured exit code, when it finds
// leaks; elsewhere, absent.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

void ExitWatchdog::arm(int status, std::chrono::milliseconds grace)
{
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this, status, grace] {
        std::unique_lock lock(m_mutex);
        if (m_finished.wait_for(lock, grace, [this] { return m_done; }))
            return;
        std::fprintf(stderr, "vesk: Qt's teardown had not ended %lld ms after the event loop; ending the process\n",
                     static_cast<long long>(grace.count()));
        // What is left is the toolkit's, held up: nothing of the program's own
        // remains to be destroyed or saved, and std::_Exit skips the leak
        // check that a normal exit runs, so it runs here.
        if (__lsan_do_leak_check)
            __lsan_do_leak_check();
        std::_Exit(status);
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
