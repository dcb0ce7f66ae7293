# SPDX-License-Identifier: GPL-3.0-or-later
option(VESK_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VESK_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(VESK_SANITIZE OR VESK_FUZZ)
    # Any undefined behaviour stops the program, so that a test or the fuzzer fails on it.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# vesk_fuzz_coverage(TARGET...): code that a fuzzer drives, compiled with
# libFuzzer's coverage hooks, so that it sees which of its branches and
# comparisons an input reaches, and steers its inputs by them; the fuzzer's
# own program links libFuzzer. Nothing without VESK_FUZZ.
function(vesk_fuzz_coverage)
    if(VESK_FUZZ)
        foreach(target IN LISTS ARGN)
            target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
        endforeach()
    endif()
endfunction()
