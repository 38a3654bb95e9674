// The renderer of the interface: every enabled canvas, bottom first, over the
// scene — images (plain or rounded rectangles, filled bars and sweeps), texts
// through the font cache, and the controls made of them.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Math.h"
#include "platform/FontCache.h"
#include "platform/GlCore.h"
#include "platform/TextLayout.h"

namespace trio {

class Canvas;
class Image;
class Text;
struct UIDrawItem;

// Sprites are names of images the game has none of yet: an image with a
// sprite shows as a rectangle with rounded corners, one without as a plain
// rectangle, each in its colour.
class UiRenderer {
  public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Compiles the shader and starts the fonts; false with the reason in error.
    bool Init(std::string& error);
    // Draws every canvas over the current framebuffer of width x height pixels.
    void Draw(int width, int height);

    int drawCalls() const { return drawCalls_; }

  private:
    struct CachedText {
        std::string key;
        std::vector<TextRun> runs;
        TextLayout layout;
        int64_t frame = 0;
    };

    void DrawCanvas(const Canvas& canvas, int width, int height);
    void AddImage(const Image& image, const UIDrawItem& item);
    void AddRect(const Rect& r, const Color& c, float radius);
    void AddDots(const Rect& r, const Color& c, int lit);
    void AddPolygon(const std::vector<glm::vec2>& points, const Color& c);
    void AddText(const Text& text, const UIDrawItem& item);
    const CachedText& Layout(const Text& text, const UIDrawItem& item);
    void Flush();

    gl::Program program_;
    gl::VertexBuffer buffer_;
    FontCache fonts_;
    bool fontsReady_ = false;
    std::vector<float> vertices_;
    std::vector<uint32_t> indices_;
    glm::mat4 matrix_{1};
    float pixelScale_ = 1;  // screen pixels per unit of the canvas being drawn
    bool scissor_ = false;
    Rect scissorRect_;
    std::unordered_map<uint64_t, CachedText> texts_;  // by label id
    int64_t frame_ = 0;
    int drawCalls_ = 0;
    GLint matrixLocation_ = -1;
};

}  // namespace trio
