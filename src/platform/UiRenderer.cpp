// Canvases drawn in batches: rounded rectangles by distance, glyphs from the
// atlas, sweeps as fans; one draw per change of clip or canvas.
#include "platform/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace trio {

namespace {

// Passes uv, colour and shape through and puts the canvas plane at z 0 before the matrix. The four
// locations must match the layout described in Init.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    gl_Position = uMatrix * vec4(aPosition, 0.0, 1.0);
}
)";

// Shape 0: a rectangle (half size in yz, corner radius in w) by its distance
// from the edge, uv the point from its centre; 1: a glyph from the atlas; 2: solid.
const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float a;
    if (vShape.x < 0.5) {
        vec2 q = abs(vUv) - vShape.yz + vec2(vShape.w);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.w;
        a = clamp(0.5 - d, 0.0, 1.0);
    } else if (vShape.x < 1.5) {
        a = texture(uAtlas, vUv).r;
    } else {
        a = 1.0;
    }
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

constexpr float kPi = std::numbers::pi_v<float>;

// Glyph measures from the font cache, for one label's face.
class CacheSource : public GlyphSource {
  public:
    // Keeps a reference and a view, so the cache and the font name must outlive the source; Layout
    // uses it only as a local.
    CacheSource(FontCache& fonts, std::string_view font) : fonts_(fonts), font_(font) {}
    float Advance(const TextRun& run, int pixels, uint32_t codePoint) override {
        const GlyphCell* cell = fonts_.Glyph(font_, pixels, run.bold, run.italic, codePoint);
        // A glyph the cache can't give takes no room on the line.
        return cell ? static_cast<float>(cell->advance) : 0.0f;
    }
    void LineMeasures(const TextRun& run, int pixels, float& height, float& ascent) override {
        FontMetrics m = fonts_.Metrics(font_, pixels, run.bold, run.italic);
        height = static_cast<float>(m.height);
        ascent = static_cast<float>(m.ascent);
    }

  private:
    FontCache& fonts_;
    std::string_view font_;
};

// Packs slot and generation into one number, the slot in the upper half: slot 3, generation 2
// gives 0x300000002. An object with another generation in the same slot therefore gets its own
// cache entry.
uint64_t Key(const Object& object) {
    return (static_cast<uint64_t>(object.id().slot) << 32) | object.id().generation;
}

// Where a ray from c at angle a (radians) leaves the rectangle.
glm::vec2 ToEdge(const Rect& r, const glm::vec2& c, float a) {
    glm::vec2 d{std::cos(a), std::sin(a)};
    // Takes the nearest side the ray runs towards. From the centre of a 100 by 50 rectangle at
    // angle 0, t is 50 and the point is the middle of the right side.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
    // The thresholds ignore rounding in cos and sin. At angle pi the sine comes out a hair below
    // zero; from a centre on the bottom edge that would give t = 0 and collapse the point onto the
    // centre.
    if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
    return c + d * std::max(t, 0.0f);
}

}  // namespace

UiRenderer::UiRenderer() = default;
UiRenderer::~UiRenderer() = default;

// Builds the program, describes the vertices and opens the fonts; needs a current GL context. It
// stops at the first failure and reports it in error.
bool UiRenderer::Init(std::string& error) {
    if (!program_.Build(kUiVertex, kUiFragment, error)) return false;
    matrixLocation_ = program_.Uniform("uMatrix");
    // Twelve floats a vertex: position, uv, colour and shape, starting at floats 0, 2, 4 and 8.
    // The Add methods push this order and divide by 12 to count vertices, so they must change
    // together.
    buffer_.Describe(
        12 * sizeof(float),
        {{0, 2, 0}, {1, 2, 2 * sizeof(float)}, {2, 4, 4 * sizeof(float)}, {3, 4, 8 * sizeof(float)}});
    std::string fontError;
    fontsReady_ = fonts_.Init(fontError);
    if (!fontsReady_) {
        error = fontError;
        return false;
    }
    return true;
}

// Draws the pending triangles with the current matrix and scissor, then empties the lists. It must
// run before either changes, or earlier shapes would be drawn with the later state.
void UiRenderer::Flush() {
    if (indices_.empty()) return;
    program_.Use();
    glUniformMatrix4fv(matrixLocation_, 1, GL_FALSE, glm::value_ptr(matrix_));
    glUniform1i(program_.Uniform("uAtlas"), 0);
    fonts_.atlas().Bind(0);
    if (scissor_) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(std::floor(scissorRect_.x)),
                  static_cast<GLint>(std::floor(scissorRect_.y)),
                  static_cast<GLsizei>(std::ceil(scissorRect_.width)),
                  static_cast<GLsizei>(std::ceil(scissorRect_.height)));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    buffer_.Upload(vertices_.data(), vertices_.size() * sizeof(float), indices_.data(), indices_.size(),
                   true);
    buffer_.DrawTriangles(0, static_cast<uint32_t>(indices_.size()));
    ++drawCalls_;
    // Indices count from the start of the batch, so both lists must be emptied together.
    vertices_.clear();
    indices_.clear();
}

// The uv holds each corner's offset from the centre, from which the fragment shader gets its
// distance to the rounded edge. A 100 by 40 rectangle has uv from -50 to 50 and -20 to 20, with
// half sizes 50 and 20 in the shape.
void UiRenderer::AddRect(const Rect& r, const Color& c, float radius) {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    uint32_t base = static_cast<uint32_t>(vertices_.size() / 12);
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // A radius over half the shorter side would make the corners overlap; exactly half on a square
    // gives a circle, as AddDots uses.
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& k : corners) {
        float x = r.x + k[0] * r.width, y = r.y + k[1] * r.height;
        vertices_.insert(vertices_.end(),
                         {x, y, x - r.x - hw, y - r.y - hh, c.r, c.g, c.b, c.a, 0, hw, hh, radius});
    }
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A fan around the first point, so that point must see the whole outline: five points give three
// triangles. Shape 2 is solid, so its edges are not smoothed.
void UiRenderer::AddPolygon(const std::vector<glm::vec2>& points, const Color& c) {
    if (points.size() < 3 || c.a <= 0) return;
    uint32_t base = static_cast<uint32_t>(vertices_.size() / 12);
    for (const glm::vec2& p : points)
        vertices_.insert(vertices_.end(), {p.x, p.y, 0, 0, c.r, c.g, c.b, c.a, 2, 0, 0, 0});
    for (uint32_t i = 1; i + 1 < points.size(); ++i)
        indices_.insert(indices_.end(), {base, base + i, base + i + 1});
}

namespace {

// The sprites "Dots1" to "Dots3": three round dots across the rectangle, the
// numbered one lit and the others faint. Anything else is not a dots sprite.
int LitDot(std::string_view sprite) {
    constexpr std::string_view kDots = "Dots";
    // Exactly one character must follow the prefix, so "Dots" and "Dots10" give 0.
    if (sprite.size() != kDots.size() + 1 || !sprite.starts_with(kDots)) return 0;
    const int lit = sprite.back() - '0';
    // Also rejects characters that are no digits: 'A' - '0' is 17.
    return lit >= 1 && lit <= 3 ? lit : 0;
}

}  // namespace

void UiRenderer::AddDots(const Rect& r, const Color& c, int lit) {
    constexpr float kFaint = 0.3f;
    // As large as the height allows while three still fit across. A 100 by 20 rectangle gets dots
    // of 20 with gaps of 20, starting at 0, 40 and 80.
    const float size = std::min(r.height, r.width / 3);
    const float gap = (r.width - 3 * size) / 2;
    for (int dot = 1; dot <= 3; ++dot) {
        const Color shade{c.r, c.g, c.b, dot == lit ? c.a : c.a * kFaint};
        AddRect(
            Rect{r.x + static_cast<float>(dot - 1) * (size + gap), r.y + (r.height - size) / 2, size, size},
            shade, size / 2);
    }
}

// Dots come first, then whole rectangles, then straight fills as shortened rectangles; the other
// fill methods become a fan around a centre.
void UiRenderer::AddImage(const Image& image, const UIDrawItem& item) {
    Rect r = item.rect;
    if (const int lit = LitDot(image.sprite)) {
        AddDots(r, item.color, lit);
        return;
    }
    // No sprite means square corners. Otherwise 12 canvas units, at most 0.3 of the shorter side:
    // 9 for a 100 by 30 image at scale 1.
    float radius =
        image.sprite.empty() ? 0.0f : std::min(12 * item.scale.y, 0.3f * std::min(r.width, r.height));
    if (image.type != ImageType::Filled) {
        AddRect(r, item.color, radius);
        return;
    }
    float fill = image.fillAmount();
    if (fill <= 0) return;
    switch (image.fillMethod) {
        case FillMethod::Horizontal:
            // Origin 1 fills from the right, so x must move before the width shrinks: a width of
            // 200 at a fill of 0.25 moves x by 150 and leaves 50.
            if (image.fillOrigin == 1) r.x += r.width * (1 - fill);
            r.width *= fill;
            AddRect(r, item.color, radius);
            return;
        case FillMethod::Vertical:
            // With y running up, origin 1 fills from the top.
            if (image.fillOrigin == 1) r.y += r.height * (1 - fill);
            r.height *= fill;
            AddRect(r, item.color, radius);
            return;
        default:
            break;
    }
    // Sweeps: from the top around the centre (360), from the left over the
    // bottom edge's middle (180), from the top over the lower-left corner (90).
    glm::vec2 centre = r.center();
    // The values for a full turn; the two smaller sweeps replace them.
    float start = kPi / 2, range = 2 * kPi;
    if (image.fillMethod == FillMethod::Radial180) {
        centre = {r.x + r.width / 2, r.y};
        start = kPi;
        range = kPi;
    } else if (image.fillMethod == FillMethod::Radial90) {
        centre = {r.x, r.y};
        start = kPi / 2;
        range = kPi / 2;
    }
    // Angles grow anticlockwise with y up, so a clockwise sweep is negative: a quarter of a full
    // turn runs from the top to the right.
    float sweep = range * std::min(fill, 1.0f) * (image.fillClockwise ? -1.0f : 1.0f);
    // One step for about three degrees, and at least two however small the sweep.
    int steps = std::max(2, static_cast<int>(std::abs(sweep) / (kPi / 60)));
    std::vector<glm::vec2> points{centre};
    for (int i = 0; i <= steps; ++i)
        points.push_back(
            ToEdge(r, centre, start + sweep * static_cast<float>(i) / static_cast<float>(steps)));
    AddPolygon(points, item.color);
}

// Lays a label out only when its key differs from the one stored under its object id. The key
// spells out what shapes the layout: font, runs, rectangle, scale and options.
const UiRenderer::CachedText& UiRenderer::Layout(const Text& text, const UIDrawItem& item) {
    std::vector<TextRun> runs = text.Runs();
    std::string key = text.font;
    for (const TextRun& run : runs) {
        // The separators keep text and numbers apart: "a" at size 12 and "a1" at size 2 would
        // otherwise read alike. Colour is left out, so a fade doesn't cause a new layout.
        key += '\x1f' + run.text + '\x1e' + std::to_string(run.size) + (run.bold ? "b" : "") +
               (run.italic ? "i" : "") + (run.underline ? "u" : "");
    }
    key += '\x1d' + std::to_string(item.rect.width) + 'x' + std::to_string(item.rect.height) + '@' +
           std::to_string(item.scale.y * pixelScale_) + '/' +
           std::to_string(static_cast<int>(text.alignment)) + (text.wordWrap ? "w" : "") +
           (text.autoSize ? "a" + std::to_string(text.minSize) + "-" + std::to_string(text.maxSize)
                          : std::string()) +
           '~' + std::to_string(text.lineSpacing) + '#' + std::to_string(text.fontSize);
    CachedText& cached = texts_[Key(text)];
    // Marks the entry as used, which keeps Draw from dropping it.
    cached.frame = frame_;
    if (cached.key != key) {
        TextLayoutOptions options;
        // The layout works in pixels, so the rectangle is scaled here; AddText divides by the same
        // factor when placing.
        options.width = item.rect.width * pixelScale_;
        options.height = item.rect.height * pixelScale_;
        options.alignment = text.alignment;
        options.wordWrap = text.wordWrap;
        options.lineSpacing = text.lineSpacing;
        options.pixelsPerUnit = item.scale.y * pixelScale_;
        options.autoSize = text.autoSize;
        options.fontSize = text.fontSize;
        options.minSize = text.minSize;
        options.maxSize = text.maxSize;
        CacheSource source(fonts_, text.font);
        cached.layout = LayOutText(runs, options, source);
        cached.key = std::move(key);
    }
    // Refreshed even when the layout is reused, because the run colours may have changed without
    // changing the key.
    cached.runs = std::move(runs);
    return cached;
}

void UiRenderer::AddText(const Text& text, const UIDrawItem& item) {
    // A label faded out draws nothing: it is not laid out, so a hidden page's text in another script
    // (the settings page's Japanese) opens no font until it shows.
    if (!fontsReady_ || item.color.a <= 0) return;
    const CachedText& cached = Layout(text, item);
    // The layout counts down from the top edge while the canvas counts up, hence the subtractions
    // from top below.
    const float top = item.rect.y + item.rect.height;
    // Tag colours keep their own hue but take the label's fade and tint.
    const Color& own = text.color;
    // What the item's colour has done to the label's own: alpha 1 drawn at 0.5 gives 0.5, which
    // then halves a tag colour's alpha too. A zero channel can't be divided by, so colour is left
    // alone and alpha becomes 0.
    Color factor{own.r > 0 ? item.color.r / own.r : 1, own.g > 0 ? item.color.g / own.g : 1,
                 own.b > 0 ? item.color.b / own.b : 1, own.a > 0 ? item.color.a / own.a : 0};
    const Material* material = text.material.get();
    const bool shadowed = material && material->HasColor(Text::kShadowColor);
    const Color shadow = shadowed ? material->GetColor(Text::kShadowColor) : Color::Clear();
    const float offset = shadowed ? material->GetFloat(Text::kShadowOffset) : 0;
    // The shadows first, beneath every glyph; then the glyphs.
    for (int pass = shadowed ? 0 : 1; pass < 2; ++pass) {
        const bool shadowPass = pass == 0;
        for (const PlacedGlyph& g : cached.layout.glyphs) {
            if (g.codePoint == ' ' || g.codePoint == '\n') continue;
            const TextRun& run = cached.runs[static_cast<size_t>(g.run)];
            // Runs in the label's own colour take the item's directly, which also works where a
            // channel of the label is zero.
            Color c = run.color == own ? item.color
                                       : Color{run.color.r * factor.r, run.color.g * factor.g,
                                               run.color.b * factor.b, run.color.a * factor.a};
            // Multiplied by the glyph's alpha so that the shadow fades along: 0.5 under a glyph at
            // 0.4 gives 0.2.
            if (shadowPass) c = Color{shadow.r, shadow.g, shadow.b, shadow.a * c.a};
            if (c.a <= 0) continue;
            // Must ask for the same font, pixel size and style as CacheSource measured, or the
            // glyphs wouldn't match their advances.
            const GlyphCell* cell = fonts_.Glyph(text.font, g.pixels, run.bold, run.italic, g.codePoint);
            if (!cell || cell->width == 0) continue;
            // Glyph cells are in pixels; on the screen they snap to whole ones.
            const float k = 1 / pixelScale_;
            float x0 = item.rect.x + (g.x + static_cast<float>(cell->offsetX)) * k;
            float y1 = top - g.top * k;
            if (shadowPass) {
                x0 += offset;
                y1 -= offset;
            }
            // Only where a canvas unit is a pixel: whole positions line the cell's texels up with
            // the screen, after the shadow's offset is added.
            if (pixelScale_ == 1) {
                x0 = std::round(x0);
                y1 = std::round(y1);
            }
            float x1 = x0 + static_cast<float>(cell->width) * k,
                  y0 = y1 - static_cast<float>(cell->height) * k;
            uint32_t base = static_cast<uint32_t>(vertices_.size() / 12);
            // The upper corners take v0 and the lower ones v1, since the cell's v runs down while
            // the canvas runs up. Shape 1 reads the atlas as coverage.
            vertices_.insert(vertices_.end(), {x0, y0, cell->u0, cell->v1, c.r, c.g, c.b, c.a, 1, 0, 0, 0,
                                               x1, y0, cell->u1, cell->v1, c.r, c.g, c.b, c.a, 1, 0, 0, 0,
                                               x1, y1, cell->u1, cell->v0, c.r, c.g, c.b, c.a, 1, 0, 0, 0,
                                               x0, y1, cell->u0, cell->v0, c.r, c.g, c.b, c.a, 1, 0, 0, 0});
            indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            if (run.underline) {
                FontMetrics m = fonts_.Metrics(text.font, g.pixels, run.bold, run.italic);
                // A fourteenth of the pixel size but at least one pixel: 28 gives 2.
                float thickness = std::max(1.0f, static_cast<float>(g.pixels) / 14) * k;
                // The glyph's top is its baseline less its ascent, so adding the ascent gives the
                // baseline back.
                float baseline = top - (g.top + static_cast<float>(m.ascent)) * k;
                float left = item.rect.x + g.x * k + (shadowPass ? offset : 0);
                baseline -= shadowPass ? offset : 0;
                // Each glyph draws its own piece as long as its advance, so neighbouring pieces
                // join. The strip lies between one and two thicknesses below the baseline.
                AddRect(Rect{left, baseline - thickness * 2, g.advance * k, thickness}, c, 0);
            }
        }
    }
}

// Sets the matrix and pixel scale first, because text layout depends on them, then batches the
// canvas's items in list order.
void UiRenderer::DrawCanvas(const Canvas& canvas, int width, int height) {
    glm::vec2 screen{static_cast<float>(width), static_cast<float>(height)};
    if (canvas.renderMode == RenderMode::WorldSpace) {
        Camera* camera = Camera::main();
        if (!camera) return;
        const glm::mat4& world = canvas.gameObject().localToWorldMatrix();
        matrix_ = camera->projectionMatrix() * camera->viewMatrix() * world;
        // Glyphs are measured in screen pixels: how many a unit of the canvas spans.
        glm::vec3 a = camera->WorldToScreenPoint(glm::vec3(world * glm::vec4(0, 0, 0, 1)));
        glm::vec3 b = camera->WorldToScreenPoint(glm::vec3(world * glm::vec4(1, 0, 0, 1)));
        // Measured along the canvas's x axis at its origin: if one unit spans 2.5 pixels, a label
        // of size 20 is rasterised at 50. The lower bound keeps AddText from dividing by zero.
        pixelScale_ = std::max(glm::length(glm::vec2(b - a)), 1e-3f);
        glEnable(GL_DEPTH_TEST);
        // The scene can hide the canvas, but its own graphics lie in one plane and must not hide
        // each other, so they write no depth.
        glDepthMask(GL_FALSE);
    } else {
        // One unit is one pixel, with the origin at the bottom left.
        matrix_ = glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f);
        pixelScale_ = 1;
        glDisable(GL_DEPTH_TEST);
    }
    scissor_ = false;
    for (const UIDrawItem& item : canvas.DrawList(screen)) {
        // The clip goes to glScissor as window pixels, so it is applied only where canvas units
        // are pixels.
        bool clip = item.clipped && canvas.renderMode != RenderMode::WorldSpace;
        // Items with the same clip share a batch; a change draws what is pending under the old one
        // first.
        if (clip != scissor_ || (clip && !(item.clip == scissorRect_))) {
            Flush();
            scissor_ = clip;
            scissorRect_ = item.clip;
        }
        if (const auto* text = dynamic_cast<const Text*>(item.graphic))
            AddText(*text, item);
        else if (const auto* image = dynamic_cast<const Image*>(item.graphic))
            AddImage(*image, item);
        else
            AddRect(item.rect, item.color, 0);
    }
    // The last batch must go out before the state below is reset and before the next canvas sets
    // its matrix.
    Flush();
    glDisable(GL_SCISSOR_TEST);
    // Depth writes must be back on, since a masked depth buffer also ignores glClear.
    glDepthMask(GL_TRUE);
}

// Draws the root canvases in the event system's order, later ones over earlier ones, and leaves
// blending and depth testing off.
void UiRenderer::Draw(int width, int height) {
    ++frame_;
    drawCalls_ = 0;
    if (!Engine::HasCurrent()) return;
    EventSystem* events = Engine::Current().FindSystem<EventSystem>();
    if (!events) return;
    glViewport(0, 0, width, height);
    // Clockwise fans wind the other way from the rectangles, so culling would drop one of them.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's coverage builds up: 0.5 over an opaque pixel
    // stays 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Canvas* canvas : events->SortedRootCanvases()) DrawCanvas(*canvas, width, height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // Drops layouts of labels not drawn for over 240 frames, looking every 120: one last used in
    // frame 100 survives the pass at 240 and goes at 360.
    if (frame_ % 120 == 0)
        for (auto it = texts_.begin(); it != texts_.end();)
            it = frame_ - it->second.frame > 240 ? texts_.erase(it) : std::next(it);
}

}  // namespace trio
