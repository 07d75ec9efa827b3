# SPDX-License-Identifier: GPL-2.0-or-later
# The toolchain file of every cross build, for any processor: the box's own
# cross toolchain, the box's system (its sysroot) and the headers of the
# box's host. Only the plugin library is built; the tests need the stand-in
# host and run on the build machine. With an emulator (BOX_EMULATOR) the
# whole tree is built instead, and its tests run under the emulator (the
# presets cross-*).
#
#   cmake -S . -B build-box -DCMAKE_TOOLCHAIN_FILE=cmake/box.cmake \
#         -DBOX_TRIPLET=mipsel-linux-gnu \
#         -DBOX_TOOLCHAIN=/opt/box/toolchain \
#         -DBOX_SYSROOT=/opt/box/toolchain/sysroot \
#         -DVDRDIR=/opt/box/vdr-1.4.7
#   cmake --build build-box
#
# BOX_TRIPLET     prefix of the toolchain's programs: BOX_TRIPLET-gcc,
#                 BOX_TRIPLET-g++, BOX_TRIPLET-nm... (required)
# BOX_TOOLCHAIN   directory whose bin/ holds those programs (default: they
#                 are found on PATH)
# BOX_SYSROOT     the box's system as the toolchain sees it: the C library,
#                 the C++ runtime and their headers, as on the box (given to
#                 the compiler as --sysroot). Leave it out for a toolchain
#                 that has the box's libraries built in (Debian's cross
#                 toolchains have them in /usr/BOX_TRIPLET). The C library's
#                 symbol versions the plugin needs come from here.
# BOX_COMPILER    gcc (default), or clang: clang --target=BOX_TRIPLET with
#                 the GNU toolchain's linker and libraries
# BOX_EMULATOR    the program that runs the target's programs here, e.g.
#                 qemu-arm: it is given -L with the target's system (the
#                 sysroot, or BOX_TOOLCHAIN/BOX_TRIPLET as in Debian's cross
#                 toolchains). With it the whole tree is built against the
#                 stand-in host; without it only the plugin, against VDRDIR
# VDRDIR          source tree of the box's host; its include/vdr/ holds the
#                 headers the plugin includes (required; a tree that lacks
#                 one is refused). VDRDIR=host is the project's stand-in host.
# VDR_APIVERSION  APIVERSION of the box's host; part of the library's file
#                 name, which must match for the host to load the plugin.
#                 Taken from VDRDIR's config.h unless given (stock VDR 1.4.7:
#                 1.4.5).
#
# The plugin's own code is built as C++03 (VURAZIVARU_PLUGIN_STD), without
# sized deallocation, so that the C++ runtime of the box's age suffices.

# Handed on to the compiler checks, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BOX_TRIPLET BOX_TOOLCHAIN BOX_SYSROOT BOX_COMPILER BOX_EMULATOR)

if(NOT BOX_TRIPLET)
  message(FATAL_ERROR "box.cmake: set BOX_TRIPLET to the prefix of the box's toolchain, e.g. -DBOX_TRIPLET=arm-linux-gnueabihf")
endif()
# Without an emulator nothing but the plugin can be of use: the project
# then asks for VDRDIR.
if(NOT BOX_EMULATOR)
  set(VZ_BOX_BUILD ON)
endif()

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${BOX_TRIPLET}")

set(VZ_BOX_BIN "")
if(BOX_TOOLCHAIN)
  set(VZ_BOX_BIN "${BOX_TOOLCHAIN}/bin/")
endif()

if(NOT BOX_COMPILER OR BOX_COMPILER STREQUAL "gcc")
  set(CMAKE_C_COMPILER ${VZ_BOX_BIN}${BOX_TRIPLET}-gcc)
  set(CMAKE_CXX_COMPILER ${VZ_BOX_BIN}${BOX_TRIPLET}-g++)
elseif(BOX_COMPILER STREQUAL "clang")
  set(CMAKE_C_COMPILER clang)
  set(CMAKE_CXX_COMPILER clang++)
  set(CMAKE_C_COMPILER_TARGET ${BOX_TRIPLET})
  set(CMAKE_CXX_COMPILER_TARGET ${BOX_TRIPLET})
  if(BOX_TOOLCHAIN)
    set(CMAKE_C_COMPILER_EXTERNAL_TOOLCHAIN ${BOX_TOOLCHAIN})
    set(CMAKE_CXX_COMPILER_EXTERNAL_TOOLCHAIN ${BOX_TOOLCHAIN})
  endif()
else()
  message(FATAL_ERROR "box.cmake: BOX_COMPILER is gcc or clang, not ${BOX_COMPILER}")
endif()

# The target's system: the sysroot, or where a GNU cross toolchain keeps
# the target's libraries beside its programs.
if(BOX_SYSROOT)
  set(CMAKE_SYSROOT ${BOX_SYSROOT})
  set(VZ_BOX_ROOT ${BOX_SYSROOT})
elseif(BOX_TOOLCHAIN)
  set(VZ_BOX_ROOT ${BOX_TOOLCHAIN}/${BOX_TRIPLET})
endif()
if(VZ_BOX_ROOT)
  set(CMAKE_FIND_ROOT_PATH ${VZ_BOX_ROOT})
endif()
if(BOX_EMULATOR)
  # Runs the target's programs (tests, and the test discovery at build
  # time) with the target's own dynamic loader and libraries.
  if(NOT VZ_BOX_ROOT)
    message(FATAL_ERROR "box.cmake: BOX_EMULATOR needs BOX_SYSROOT or BOX_TOOLCHAIN, whose BOX_TRIPLET/ holds the target's libraries")
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BOX_EMULATOR} -L ${VZ_BOX_ROOT})
endif()
# Libraries and headers of the box only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
