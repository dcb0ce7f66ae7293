# SPDX-License-Identifier: GPL-3.0-or-later
option(VESK_HARDENING "Build with the hardening of Debian's own packages" ON)

# PIE, stack protector, fortified C library calls, read-only relocations bound
# at start. Sanitizer builds go without: their runtime instruments the same
# calls in its own way.
if(VESK_HARDENING AND NOT VESK_SANITIZE AND NOT VESK_FUZZ)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
    add_compile_options(-fstack-protector-strong
        # Fortification needs the optimizer: only in optimized builds.
        "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    if(WIN32)
        # Windows has no RELRO: its loader's equivalents are ASLR, with
        # 64-bit addresses, and DEP, each a flag of the executable. MinGW's
        # stack protector lives in libssp, which the link brings in.
        add_link_options(-fstack-protector-strong
            -Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat)
    else()
        add_link_options(-Wl,-z,relro -Wl,-z,now)
    endif()
endif()
