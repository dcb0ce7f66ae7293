# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack on the staged files: the binary loses the compilers' .comment
# notes, as dh_strip removes them from Debian's own packages.
file(GLOB_RECURSE binaries "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(binary IN LISTS binaries)
    execute_process(COMMAND ${CPACK_VESK_OBJCOPY} --remove-section=.comment ${binary}
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
