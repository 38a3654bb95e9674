// Faces by name, glyphs rendered by SDL2_ttf into a shelf-packed atlas.
#include "platform/FontCache.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace trio {

namespace {

constexpr int kAtlasSize = 1024;
constexpr int kPadding = 1;

// Where the system keeps its fonts, Debian's folders first: the DejaVu family
// for Latin scripts (fonts-dejavu-core), Noto CJK for Japanese (fonts-noto-cjk).
const char* const kFontFolders[] = {"/usr/share/fonts/truetype/dejavu",
                                    "/usr/share/fonts/opentype/noto",
                                    "/usr/share/fonts/truetype/noto",
                                    "/usr/share/fonts/dejavu",
                                    "/usr/share/fonts/noto-cjk",
                                    "/usr/share/fonts/google-noto-cjk",
                                    "/usr/share/fonts/TTF",
                                    "/usr/share/fonts/OTF"};
const char* const kFontFiles[] = {".ttf", ".otf", ".ttc"};

// The Debian package of each family the game names, for the line that says a face is missing.
struct FontPackage {
    std::string_view prefix;
    std::string_view package;
};
constexpr FontPackage kFontPackages[] = {
    {"DejaVu", "fonts-dejavu-core"}, {"NotoSansCJK", "fonts-noto-cjk"}, {"NotoSerifCJK", "fonts-noto-cjk"}};

std::string MissingFace(std::string_view name) {
    std::string line = "Font \"" + std::string(name) + "\" not found in /usr/share/fonts";
    for (const FontPackage& family : kFontPackages)
        if (name.starts_with(family.prefix)) line += " (Debian's " + std::string(family.package) + " has it)";
    return line + "; using " + Text::kDefaultFont;
}

}  // namespace

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= text.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

FontFile::~FontFile() {
    if (data_) munmap(data_, size_);
}

bool FontFile::Open(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // SDL reads memory of at most INT_MAX bytes.
    if (fstat(fd, &info) == 0 && info.st_size > 0 && info.st_size <= INT_MAX) {
        void* mapped = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            data_ = mapped;
            size_ = static_cast<size_t>(info.st_size);
        }
    }
    close(fd);
    return data_ != nullptr;
}

FontCache::FontCache() = default;

FontCache::~FontCache() {
    for (auto& [key, font] : faces_)
        if (font) TTF_CloseFont(font);
    if (ready_) TTF_Quit();
}

bool FontCache::Init(std::string& error) {
    if (TTF_Init() != 0) {
        error = std::string("SDL2_ttf: ") + TTF_GetError();
        return false;
    }
    ready_ = true;
    atlas_.Create(kAtlasSize, kAtlasSize, 1);
    return true;
}

std::string FontCache::FindFace(std::string_view name, bool bold, bool italic) {
    if (name.empty() || name.front() == '.' || name.find('/') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos)
        return {};
    std::string base(name);
    // DejaVu names its variants -Bold, -Oblique (Serif: -Italic) and -BoldOblique, its
    // regular face by the bare name; Noto names them -Bold and -Regular.
    std::vector<std::string> candidates;
    if (bold && italic)
        candidates = {base + "-BoldOblique", base + "-BoldItalic"};
    else if (bold)
        candidates = {base + "-Bold"};
    else if (italic)
        candidates = {base + "-Oblique", base + "-Italic"};
    candidates.push_back(base);
    candidates.push_back(base + "-Regular");
    std::error_code ec;
    for (const std::string& file : candidates)
        for (const char* folder : kFontFolders)
            for (const char* extension : kFontFiles) {
                std::filesystem::path path = std::filesystem::path(folder) / (file + extension);
                if (std::filesystem::is_regular_file(path, ec)) return path.string();
            }
    return {};
}

_TTF_Font* FontCache::Face(std::string_view name, int pixels, bool bold, bool italic) {
    if (!ready_) return nullptr;
    pixels = std::clamp(pixels, 1, 512);
    FaceKey key{std::string(name), pixels, bold, italic};
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;
    std::string path = FindFace(name, bold, italic);
    if (path.empty()) {
        if (!reported_.contains(name)) {
            Log::Line(MissingFace(name));
            reported_.emplace(std::string(name), true);
        }
        path = FindFace(Text::kDefaultFont, bold, italic);
    }
    // Each face's file is read once; every size opens from those bytes.
    TTF_Font* font = nullptr;
    if (!path.empty()) {
        auto [file, fresh] = files_.try_emplace(path);
        if (fresh) file->second.Open(path);
        if (file->second.data())
            font = TTF_OpenFontRW(
                SDL_RWFromConstMem(file->second.data(), static_cast<int>(file->second.size())), 1, pixels);
    }
    if (!font && !reported_.contains("\n" + path)) {
        Log::Line("Font " + path + " cannot be opened: " + TTF_GetError());
        reported_.emplace("\n" + path, true);
    }
    faces_.emplace(std::move(key), font);
    return font;
}

FontMetrics FontCache::Metrics(std::string_view name, int pixels, bool bold, bool italic) {
    TTF_Font* font = Face(name, pixels, bold, italic);
    if (!font) return {};
    return FontMetrics{TTF_FontHeight(font), TTF_FontAscent(font)};
}

bool FontCache::Place(int width, int height, int& x, int& y) {
    if (width + kPadding > kAtlasSize || height + kPadding > kAtlasSize) return false;
    if (shelfX_ + width + kPadding > kAtlasSize) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + kPadding > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

void FontCache::Reset() {
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    atlas_.Create(kAtlasSize, kAtlasSize, 1);
}

const GlyphCell* FontCache::Glyph(std::string_view name, int pixels, bool bold, bool italic,
                                  uint32_t codePoint) {
    TTF_Font* font = Face(name, pixels, bold, italic);
    if (!font) return nullptr;
    auto key = std::make_tuple(font, codePoint);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    GlyphCell cell;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, codePoint, &minx, &maxx, &miny, &maxy, &advance) == 0)
        cell.advance = advance;
    cell.offsetX = std::min(0, minx);
    SDL_Surface* surface = nullptr;
    if (codePoint > 0x20) surface = TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255});
    if (surface) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (argb) {
            std::vector<unsigned char> coverage(static_cast<size_t>(argb->w) * argb->h);
            SDL_LockSurface(argb);
            for (int row = 0; row < argb->h; ++row) {
                const auto* pixels = reinterpret_cast<const uint32_t*>(
                    static_cast<const unsigned char*>(argb->pixels) + static_cast<size_t>(row) * argb->pitch);
                for (int col = 0; col < argb->w; ++col)
                    coverage[static_cast<size_t>(row) * argb->w + col] =
                        static_cast<unsigned char>(pixels[col] >> 24);
            }
            SDL_UnlockSurface(argb);
            int x = 0, y = 0;
            bool placed = Place(argb->w, argb->h, x, y);
            if (!placed) {
                // The atlas is full: start it again with this glyph (one larger
                // than the whole atlas is left out: it only advances the pen).
                Reset();
                placed = Place(argb->w, argb->h, x, y);
            }
            if (placed) {
                atlas_.Write(x, y, argb->w, argb->h, coverage.data());
                cell.width = argb->w;
                cell.height = argb->h;
                cell.u0 = static_cast<float>(x) / kAtlasSize;
                cell.v0 = static_cast<float>(y) / kAtlasSize;
                cell.u1 = static_cast<float>(x + argb->w) / kAtlasSize;
                cell.v1 = static_cast<float>(y + argb->h) / kAtlasSize;
            }
            SDL_FreeSurface(argb);
        }
    }
    return &glyphs_.emplace(key, cell).first->second;
}

}  // namespace trio
