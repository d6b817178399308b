// SPDX-License-Identifier: MIT
// A message box text as Qt shows it.
#pragma once

#include <QString>
#include <string_view>

namespace vorlane {

// Its CR LF pairs become line breaks; the rest is shown as a file name is.
QString MessageText(std::string_view text);

}  // namespace vorlane
