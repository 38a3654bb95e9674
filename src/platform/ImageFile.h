// Writing images: the window's frame as a PNG file.
#pragma once

#include <string>

#include "platform/Window.h"

namespace trio {

// Writes an RGBA image (rows from the top) as a PNG file; false with the
// reason in error (an empty image, a file that cannot be written).
bool WritePng(const std::string& path, const Pixels& image, std::string& error);

}  // namespace trio
