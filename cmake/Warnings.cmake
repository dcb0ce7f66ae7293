# SPDX-License-Identifier: GPL-3.0-or-later
option(VESK_WARNINGS_AS_ERRORS "Turn compiler warnings into errors" OFF)

# Every target of the project is built with the same strict warnings.
function(vesk_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(VESK_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
