# SPDX-License-Identifier: GPL-2.0-or-later
# Cross build for 32-bit little-endian MIPS with Debian's cross compiler;
# programs run under qemu user emulation. scripts/box-test builds the driver
# simulator with it, for the VDR it runs under emulation.
#   cmake -S . -B build-box/mipsel/sim -DCMAKE_TOOLCHAIN_FILE=cmake/mipsel.cmake
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(VZ_TRIPLET mipsel-linux-gnu)
set(VZ_QEMU qemu-mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/cross-debian.cmake)
