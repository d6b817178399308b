# SPDX-License-Identifier: MIT
# Compile and link flags for hardened binaries that build bit for bit the same
# wherever the source and build folders are. Included from the top-level
# CMakeLists.txt before any target.

# Position-independent executables, so the loader can randomise where they go.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
  add_compile_options(-fcf-protection)
endif()

# Fortified libc calls need the optimiser, and the sanitizers check the same
# calls themselves.
if(NOT VORLANE_SANITIZE AND NOT VORLANE_FUZZ)
  add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE>
                      $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=3>)
endif()

# A read-only global offset table, every symbol resolved at start-up.
add_link_options(LINKER:-z,relro LINKER:-z,now)

# No build folder in the binaries: not in the debug info, which the build id
# sums up, nor in any file name the compiler expands. The build folder is
# mapped last, as it may lie inside the source folder. In gdb, `directory`
# with the source folder finds the sources again.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
