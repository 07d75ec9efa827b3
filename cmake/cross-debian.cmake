# SPDX-License-Identifier: GPL-2.0-or-later
# The common part of the cross toolchain files: Debian's cross compiler for
# VZ_TRIPLET, and test programs run under VZ_QEMU user emulation. The
# including file sets CMAKE_SYSTEM_PROCESSOR, VZ_TRIPLET and VZ_QEMU.
set(CMAKE_SYSTEM_NAME Linux)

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
set(CMAKE_CROSSCOMPILING_EMULATOR ${VZ_QEMU} -L /usr/${VZ_TRIPLET})
