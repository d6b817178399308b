# SPDX-License-Identifier: MIT
# Writes the package's machine-readable copyright file from its template, with
# the holder and the licence text taken from LICENSE, so the text lives once.
# Usage: cmake -DTEMPLATE=... -DLICENSE=... -DMAINTAINER=... -DHOMEPAGE=...
#              -DOUTPUT=... -P DebianCopyright.cmake
file(READ "${LICENSE}" text)
if(NOT text MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "${LICENSE} has no copyright line followed by the licence text")
endif()
set(VORLANE_COPYRIGHT "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" body)

# A licence paragraph: its text indented by one space, blank lines as " .".
string(REPLACE "\n" "\n " body " ${body}")
string(REPLACE "\n \n" "\n .\n" body "${body}")
set(VORLANE_LICENSE_PARAGRAPH "License: Expat\n${body}")

set(VORLANE_MAINTAINER "${MAINTAINER}")
set(VORLANE_HOMEPAGE "${HOMEPAGE}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
