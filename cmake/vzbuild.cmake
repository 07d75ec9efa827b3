# SPDX-License-Identifier: GPL-2.0-or-later
# How the project's own targets are built: the compiler options as usage
# requirements of INTERFACE targets, and the one helper that makes a folder's
# target and records which folders it uses (the layering).
#
#   vz_warnings        the warning options (with -Werror under VURAZIVARU_WERROR)
#   vz_sanitize        the sanitizers and the fuzzer's coverage, when asked for
#   vz_sourcetree      the include root: every project include names its folder
#   vz_cxx20           the language of vdrhost, the simulator and the tests
#   vz_plugin_language the plugin's pedantic options for its language
#
#   vz_target(NAME KIND [PLUGIN] SOURCES file... [USES target...] [PRIVATE_USES target...])
#     Makes the target NAME of the current folder: KIND is STATIC, SHARED,
#     MODULE or OBJECT (a library) or EXECUTABLE. PLUGIN builds it as the
#     plugin's code (VURAZIVARU_PLUGIN_STD), otherwise it is C++20. USES are
#     linked PUBLIC, PRIVATE_USES privately; both are the folder's layering.

include(CheckCXXCompilerFlag)

set(VZ_WARNINGS -Wall -Wextra -Wformat=2 -Wcast-align)
# Not known to the compilers of older boxes.
check_cxx_compiler_flag(-Wnull-dereference VZ_HAVE_WNULL_DEREFERENCE)
if(VZ_HAVE_WNULL_DEREFERENCE)
  list(APPEND VZ_WARNINGS -Wnull-dereference)
endif()
if(VURAZIVARU_WERROR)
  list(APPEND VZ_WARNINGS -Werror)
endif()
add_library(vz_warnings INTERFACE)
target_compile_options(vz_warnings INTERFACE "$<$<COMPILE_LANGUAGE:CXX>:${VZ_WARNINGS}>"
                                             "$<$<COMPILE_LANGUAGE:C>:-Wall;-Wextra>")

add_library(vz_sanitize INTERFACE)
if(VURAZIVARU_SANITIZE)
  target_compile_options(vz_sanitize INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                               -fno-sanitize-recover=undefined)
  target_link_options(vz_sanitize INTERFACE -fsanitize=address,undefined)
endif()
if(VURAZIVARU_FUZZ)
  # Every library carries the fuzzer's coverage and the sanitizers; the fuzz
  # targets add libFuzzer's main.
  target_compile_options(vz_sanitize INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                               -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(vz_sanitize INTERFACE -fsanitize=address,undefined)
endif()

add_library(vz_sourcetree INTERFACE)
target_include_directories(vz_sourcetree INTERFACE ${CMAKE_SOURCE_DIR})

add_library(vz_cxx20 INTERFACE)
target_compile_features(vz_cxx20 INTERFACE cxx_std_20)

# The plugin's own code (its six folders, and with them the host headers
# they include) is written in the language of the box's compilers, C++03,
# and needs no more of the C++ runtime than the box's has: no sized
# deallocation. A host whose headers need a newer standard sets it here.
set(VURAZIVARU_PLUGIN_STD "c++03" CACHE STRING
    "Language standard of the plugin's own code (c++03, c++NN or gnu++NN; empty: the compiler's own)")
set(VZ_PLUGIN_CXX_STANDARD "")
if(VURAZIVARU_PLUGIN_STD MATCHES "^(c|gnu)\\+\\+([0-9][0-9])$")
  set(VZ_PLUGIN_CXX_STANDARD ${CMAKE_MATCH_2})
  set(VZ_PLUGIN_CXX_EXTENSIONS OFF)
  if(CMAKE_MATCH_1 STREQUAL "gnu")
    set(VZ_PLUGIN_CXX_EXTENSIONS ON)
  endif()
  if(VZ_PLUGIN_CXX_STANDARD STREQUAL "03")
    set(VZ_PLUGIN_CXX_STANDARD 98)
    # C++03 by the name the box's documents use, where the compiler knows it;
    # older compilers know the same language only as c++98.
    check_cxx_compiler_flag(-std=c++03 VZ_HAVE_STD_CXX03)
    if(VZ_HAVE_STD_CXX03)
      set(CMAKE_CXX98_STANDARD_COMPILE_OPTION -std=c++03)
      set(CMAKE_CXX98_EXTENSION_COMPILE_OPTION -std=gnu++03)
    endif()
  endif()
elseif(VURAZIVARU_PLUGIN_STD)
  message(FATAL_ERROR " VURAZIVARU_PLUGIN_STD is c++03, c++NN, gnu++NN or empty, not ${VURAZIVARU_PLUGIN_STD}")
endif()

add_library(vz_plugin_language INTERFACE)
set(VZ_PLUGIN_OPTIONS)
if(VZ_PLUGIN_CXX_STANDARD)
  if(VURAZIVARU_WERROR)
    list(APPEND VZ_PLUGIN_OPTIONS -pedantic-errors)
  else()
    list(APPEND VZ_PLUGIN_OPTIONS -pedantic)
  endif()
  check_cxx_compiler_flag(-fno-sized-deallocation VZ_HAVE_NO_SIZED_DEALLOCATION)
  if(VZ_HAVE_NO_SIZED_DEALLOCATION)
    list(APPEND VZ_PLUGIN_OPTIONS -fno-sized-deallocation)
  endif()
  target_compile_options(vz_plugin_language INTERFACE "$<$<COMPILE_LANGUAGE:CXX>:${VZ_PLUGIN_OPTIONS}>")
endif()
# Without a standard the plugin is built in the compiler's own, as the host
# itself was built (the VDR-style Makefile does so for an installed VDR).
# Each function and datum in a section of its own, in every build of the
# plugin, so that the library's link keeps only what the plugin calls
# (plugin/CMakeLists.txt): a box has little flash.
target_compile_options(vz_plugin_language INTERFACE "$<$<COMPILE_LANGUAGE:CXX>:-ffunction-sections;-fdata-sections>")

function(vz_target NAME KIND)
  cmake_parse_arguments(PARSE_ARGV 2 T "PLUGIN" "" "SOURCES;USES;PRIVATE_USES")
  if(KIND STREQUAL "EXECUTABLE")
    add_executable(${NAME} ${T_SOURCES})
  else()
    add_library(${NAME} ${KIND} ${T_SOURCES})
  endif()
  if(KIND STREQUAL "EXECUTABLE" OR KIND STREQUAL "MODULE" OR (KIND STREQUAL "SHARED" AND T_PLUGIN))
    # Nothing links these: what they use is their own.
    target_link_libraries(${NAME} PRIVATE vz_sourcetree ${T_USES} ${T_PRIVATE_USES})
  else()
    target_link_libraries(${NAME} PUBLIC vz_sourcetree ${T_USES} PRIVATE ${T_PRIVATE_USES})
  endif()
  set(kind host)
  set(language vz_cxx20)
  if(T_PLUGIN)
    set(kind plugin)
    set(language vz_plugin_language)
    if(VZ_PLUGIN_CXX_STANDARD)
      set_target_properties(${NAME} PROPERTIES CXX_STANDARD ${VZ_PLUGIN_CXX_STANDARD} CXX_STANDARD_REQUIRED ON
                                               CXX_EXTENSIONS ${VZ_PLUGIN_CXX_EXTENSIONS})
    endif()
  endif()
  target_link_libraries(${NAME} PRIVATE vz_warnings vz_sanitize ${language})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(KIND STREQUAL "OBJECT")
    # Objects that a folder's libraries are made of, not a library of their own.
    set(kind ${kind}-objects)
  endif()
  set_property(GLOBAL APPEND PROPERTY VZ_LAYER_TARGETS ${NAME})
  set_target_properties(${NAME} PROPERTIES VZ_FOLDER ${folder} VZ_KIND ${kind} VZ_USES "${T_USES};${T_PRIVATE_USES}")
endfunction()

# Records that the configure found WHAT (a package or a part that needs
# it) missing; vz_write_missing puts the list into the cache, where
# scripts/configure --if-needed looks for it.
function(vz_missing WHAT)
  set_property(GLOBAL APPEND PROPERTY VZ_MISSING "${WHAT}")
endfunction()

# The cache entry VZ_MISSING: what this configure found missing, "" for nothing.
function(vz_write_missing)
  get_property(missing GLOBAL PROPERTY VZ_MISSING)
  set(VZ_MISSING "${missing}" CACHE INTERNAL "what the last configure found missing")
endfunction()

# Writes FILE: one line "TARGET FOLDER KIND USED-TARGET..." for each target
# that vz_target made (KIND plugin or host, with -objects for an OBJECT
# library; FOLDER below the source tree),
# its uses restricted to those targets, in the order made.
# scripts/check-layers reads it: the folders each folder's code may include,
# and the graph the README shows.
function(vz_write_layers FILE)
  get_property(targets GLOBAL PROPERTY VZ_LAYER_TARGETS)
  set(text "")
  foreach(t ${targets})
    get_target_property(folder ${t} VZ_FOLDER)
    get_target_property(kind ${t} VZ_KIND)
    get_target_property(uses ${t} VZ_USES)
    set(line "${t} ${folder} ${kind}")
    foreach(u ${uses})
      if(u IN_LIST targets)
        string(APPEND line " ${u}")
      endif()
    endforeach()
    string(APPEND text "${line}\n")
  endforeach()
  file(WRITE ${FILE} "${text}")
endfunction()
