// SPDX-License-Identifier: GPL-3.0-or-later
#include "heapinuse.h"

#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VESK_ADDRESS_SANITIZER 1
#endif
#ifdef VESK_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

// The whole process's heap, as the C library's allocator, or the sanitizer's
// that replaces it, counts it.
std::size_t heapInUse()
{
#ifdef VESK_ADDRESS_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}
