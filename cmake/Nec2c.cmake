# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's nec2c source, as the Windows folder and the web page build it,
# which scripts/build-windows.sh and scripts/build-web.sh fetch:
# VESK_NEC2C_SOURCE the tree that dpkg-source unpacked, VESK_NEC2C_VERSION
# its Debian version. Gives nec2c_files, the files of its Makefile.am, which
# Debian builds, and nec2c_definitions, what its configure would define: the
# name and version that -v prints.
set(VESK_NEC2C_SOURCE "" CACHE PATH "Debian's nec2c source, unpacked")
set(VESK_NEC2C_VERSION "" CACHE STRING "The Debian version of that nec2c source")
if(NOT VESK_NEC2C_SOURCE OR NOT EXISTS "${VESK_NEC2C_SOURCE}/main.c")
    message(FATAL_ERROR "VESK_NEC2C_SOURCE names no nec2c source (\"${VESK_NEC2C_SOURCE}\"): "
                        "scripts/build-windows.sh and scripts/build-web.sh fetch it")
endif()
set(nec2c_files calculations.c geometry.c input.c matrix.c network.c shared.c fields.c ground.c
    main.c misc.c radiation.c somnec.c)
list(TRANSFORM nec2c_files PREPEND "${VESK_NEC2C_SOURCE}/")
string(REGEX REPLACE "-[^-]*$" "" nec2c_upstream_version "${VESK_NEC2C_VERSION}")
set(nec2c_definitions "PACKAGE_STRING=\"nec2c ${nec2c_upstream_version}\"")
