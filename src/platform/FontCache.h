// Fonts through SDL2_ttf: faces found by name among the system's fonts (the
// DejaVu family, Noto CJK), opened once per pixel size from the file mapped
// into memory, and their glyphs packed into one texture atlas.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/GlCore.h"

struct _TTF_Font;

namespace trio {

// One glyph in the atlas: its cell (the glyph drawn at the pen, from the
// line's top) in texture coordinates and pixels, and how far it moves the pen.
struct GlyphCell {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0;
    int offsetX = 0;  // where the cell starts from the pen
    int advance = 0;
};

// Line measures of a face at a size, in pixels.
struct FontMetrics {
    int height = 0;  // from one line's top to the next at line spacing 1
    int ascent = 0;  // from the line's top to the baseline
};

// A font file mapped read-only: the kernel brings in its pages as the faces
// read them, so a collection of CJK faces (20 MB) costs the tables and glyphs
// drawn, not the whole file.
class FontFile {
  public:
    FontFile() = default;
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    // Maps the file; false (and empty) when it cannot be opened or is empty.
    bool Open(const std::string& path);
    const void* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

class FontCache {
  public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Starts SDL2_ttf and makes the atlas; false with the reason in error.
    // Needs a current GL context.
    bool Init(std::string& error);

    // The path of a face by name ("DejaVuSans", "NotoSansCJK"; bold and italic
    // pick its variants, a face without them gives its regular file) among the
    // system's font folders, as .ttf, .otf or .ttc (whose first face is
    // taken: Noto CJK's Japanese); empty when there is none. Names are plain
    // file names: one with a path separator or a leading dot is refused.
    static std::string FindFace(std::string_view name, bool bold, bool italic);

    // The measures of a face at a pixel size; a face that cannot be found falls
    // back to DejaVuSans (one log line per name, naming the Debian package that
    // has it). All zero when no font opens.
    FontMetrics Metrics(std::string_view name, int pixels, bool bold, bool italic);
    // A glyph of a code point; nullptr when no font opens. A glyph the face
    // lacks shows as the face's missing-glyph box.
    const GlyphCell* Glyph(std::string_view name, int pixels, bool bold, bool italic, uint32_t codePoint);

    // The glyphs' texture. When it fills up it starts again empty, so a cell is
    // good only until the next Glyph call that adds a glyph: callers keep code
    // points, not cells.
    const gl::Texture& atlas() const { return atlas_; }

  private:
    using FaceKey = std::tuple<std::string, int, bool, bool>;
    _TTF_Font* Face(std::string_view name, int pixels, bool bold, bool italic);
    bool Place(int width, int height, int& x, int& y);
    void Reset();

    bool ready_ = false;
    gl::Texture atlas_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::map<FaceKey, _TTF_Font*> faces_;
    std::map<std::string, FontFile> files_;  // by path; the open faces read from these
    std::map<std::tuple<_TTF_Font*, uint32_t>, GlyphCell> glyphs_;
    std::map<std::string, bool, std::less<>> reported_;
};

// The code points of UTF-8 text; a broken byte counts as U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace trio
