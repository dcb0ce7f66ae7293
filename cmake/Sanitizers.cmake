# SPDX-License-Identifier: GPL-3.0-or-later
option(VESK_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VESK_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(VESK_SANITIZE OR VESK_FUZZ)
    # Any undefined behaviour stops the program, so that a test or the fuzzer fails on it.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
