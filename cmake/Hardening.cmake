# SPDX-License-Identifier: MIT
# Build flags for binaries that build bit for bit the same wherever the source
# and build folders are, and, with VORLANE_HARDENING, the hardening flags a
# distribution would pass. Included from the top-level CMakeLists.txt before
# any target.

# Position-independent executables, so the loader can randomise where they go.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Put before the builder's own flags (CXXFLAGS, LDFLAGS), so that what a
# packager passes wins over these.
if(VORLANE_HARDENING)
  set(hardening_flags -fstack-protector-strong -fstack-clash-protection)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
    list(APPEND hardening_flags -fcf-protection)
  endif()
  # Fortified libc calls need the optimiser.
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    list(APPEND hardening_flags -D_FORTIFY_SOURCE=3)
  endif()
  list(JOIN hardening_flags " " hardening_flags)
  set(CMAKE_CXX_FLAGS "${hardening_flags} ${CMAKE_CXX_FLAGS}")
  # A read-only global offset table, every symbol resolved at start-up.
  set(CMAKE_EXE_LINKER_FLAGS "-Wl,-z,relro -Wl,-z,now ${CMAKE_EXE_LINKER_FLAGS}")
endif()

# No build folder in the binaries: not in the debug info, which the build id
# sums up, nor in any file name the compiler expands. The build folder is
# mapped last, as it may lie inside the source folder. In gdb, `directory`
# with the source folder finds the sources again.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
