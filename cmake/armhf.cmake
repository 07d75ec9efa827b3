# SPDX-License-Identifier: GPL-2.0-or-later
# Cross build for 32-bit little-endian ARM (hard float) with Debian's cross
# compiler; test programs run under qemu user emulation.
#   cmake -S . -B build-cross/armhf -DCMAKE_TOOLCHAIN_FILE=cmake/armhf.cmake
set(CMAKE_SYSTEM_PROCESSOR arm)
set(VZ_TRIPLET arm-linux-gnueabihf)
set(VZ_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross-debian.cmake)
