# SPDX-License-Identifier: GPL-2.0-or-later
# Cross build for 32-bit big-endian MIPS with Debian's cross compiler; test
# programs run under qemu user emulation.
#   cmake -S . -B build-cross/mips -DCMAKE_TOOLCHAIN_FILE=cmake/mips.cmake
set(CMAKE_SYSTEM_PROCESSOR mips)
set(VZ_TRIPLET mips-linux-gnu)
set(VZ_QEMU qemu-mips)
include(${CMAKE_CURRENT_LIST_DIR}/cross-debian.cmake)
