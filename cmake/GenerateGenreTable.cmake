# SPDX-License-Identifier: MIT
# Turns resources/genre_names.txt (identifier TAB name per line) into a C++
# initialiser list compiled into the program as its string table.
# Usage: cmake -DINPUT=... -DOUTPUT=... -P GenerateGenreTable.cmake
file(STRINGS "${INPUT}" lines ENCODING UTF-8)
set(body "// Generated from genre_names.txt; edit that file instead.\n")
set(expected 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^([0-9]+)\t(.+)$")
    message(FATAL_ERROR "genre_names.txt: malformed line: ${line}")
  endif()
  set(id "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  if(NOT id EQUAL expected)
    message(FATAL_ERROR "genre_names.txt: expected identifier ${expected}, found ${id}")
  endif()
  math(EXPR expected "${expected} + 1")
  # Escape what a C++ string literal would read otherwise ("??" starts a trigraph in old dialects).
  string(REPLACE "\\" "\\\\" name "${name}")
  string(REPLACE "\"" "\\\"" name "${name}")
  string(REPLACE "?" "\\?" name "${name}")
  string(APPEND body "\"${name}\",\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "${body}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
