// trio_icon: paints the game's icon into a hicolor icon theme folder, one PNG
// for each size asked for (DIR/NxN/apps/trio.png), at build time.
#include <filesystem>
#include <iostream>
#include <string>

#include "app/GameIcon.h"
#include "platform/ImageFile.h"

// Stops at the first failure, keeping the icons already written: 2 for bad arguments, 1 when a
// folder or picture cannot be written.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: trio_icon DIR SIZE...\n";
        return 2;
    }
    const std::filesystem::path theme = argv[1];
    for (int i = 2; i < argc; ++i) {
        // Text that does not begin with a number reads as 0, which the range check turns away.
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 4096) {
            std::cerr << "trio_icon: " << argv[i] << " is not a size in pixels\n";
            return 2;
        }
        const std::string square = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = theme / square / "apps";
        std::error_code made;
        // With an error code given, a failure is reported in it instead of thrown, and a folder
        // that already exists is no error.
        std::filesystem::create_directories(folder, made);
        std::string error;
        // A failed folder skips the painting, so error stays empty and the message comes from
        // made.
        if (made || !trio::WritePng((folder / "trio.png").string(), trio::PaintGameIcon(size), error)) {
            std::cerr << "trio_icon: " << (folder / "trio.png").string() << ": "
                      << (made ? made.message() : error) << "\n";
            return 1;
        }
    }
    return 0;
}
