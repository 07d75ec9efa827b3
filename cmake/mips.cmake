# SPDX-License-Identifier: GPL-2.0-or-later
# Cross build for 32-bit big-endian MIPS with Debian's cross
# compiler; test programs run under qemu user emulation.
#   cmake -S . -B build-cross/mips -DCMAKE_TOOLCHAIN_FILE=cmake/mips.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)

set(VZ_TRIPLET mips-linux-gnu)
set(CMAKE_C_COMPILER ${VZ_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VZ_TRIPLET}-g++)

# Libraries and headers of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VZ_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Runs the target's programs (tests, and the test discovery at build time)
# with the target's own dynamic loader and libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mips -L /usr/${VZ_TRIPLET})
