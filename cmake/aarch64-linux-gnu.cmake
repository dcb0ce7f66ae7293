# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-building for 64-bit ARM Linux (a Raspberry Pi's Debian arm64) with
# Debian's cross compilers and its multiarch arm64 libraries. Debian's arm64
# Qt finds its moc, uic and rcc in the build machine's qt6-base-dev-tools.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries and their CMake and pkg-config files in /usr/lib/aarch64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config)

# The tests run under user-mode QEMU.
find_program(VESK_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(VESK_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VESK_QEMU_AARCH64})
endif()
