// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace vorlane {

// The character a tag byte stands for in the Central European code page
// (Windows-1250) that tag text of this kind was written in.
char32_t Cp1250ToUnicode(std::uint8_t byte);

}  // namespace vorlane
