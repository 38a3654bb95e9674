// PNG files through stb's image writer.
#include "platform/ImageFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cerrno>
#include <cstring>

namespace trio {

// Refuses a buffer whose size is not width x height x 4 before stb reads it; a 2 x 3 image must
// hold 24 values.
bool WritePng(const std::string& path, const Pixels& image, std::string& error) {
    if (image.width < 1 || image.height < 1 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "there is no image to write";
        return false;
    }
    // Cleared first, so that a code left by an earlier call is not reported as this failure's
    // reason.
    errno = 0;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    return true;
}

}  // namespace trio
