// SPDX-License-Identifier: GPL-3.0-or-later
#include "heapinuse.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

// Windows's C runtime tells nothing of its heap that Wine answers truly:
// _heapwalk there never sees a new block. What this program allocates with
// new and frees with delete is counted here instead: the window's own
// objects, the code built into this executable. Each DLL, Qt's among them,
// has its own operator new, and is not counted.

namespace {

std::atomic<std::size_t> liveBytes{0};

void *allocate(std::size_t size)
{
    void *block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    liveBytes += _msize(block);
    return block;
}

void release(void *block) noexcept
{
    if (!block)
        return;
    liveBytes -= _msize(block);
    std::free(block);
}

} // namespace

std::size_t heapInUse()
{
    return liveBytes;
}

void *operator new(std::size_t size) { return allocate(size); }
void *operator new[](std::size_t size) { return allocate(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept { return operator new(size, tag); }
void operator delete(void *block) noexcept { release(block); }
void operator delete[](void *block) noexcept { release(block); }
void operator delete(void *block, std::size_t) noexcept { release(block); }
void operator delete[](void *block, std::size_t) noexcept { release(block); }
void operator delete(void *block, const std::nothrow_t &) noexcept { release(block); }
void operator delete[](void *block, const std::nothrow_t &) noexcept { release(block); }
