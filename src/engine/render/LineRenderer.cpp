/*
 * Keeps a line's points, widths and gradient as plain data and works out world points and widths
 * on request. Points are stored as given, and useWorldSpace decides only how WorldPositions reads
 * them. Single points are checked against the current count, so the count or the whole list must
 * be set before SetPosition can place one.
 */
#include "engine/render/LineRenderer.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace trio {

void LineRenderer::SetPositionCount(int count) {
    // A negative count becomes 0 before the cast, which would turn -1 into a huge size.
    positions_.resize(static_cast<size_t>(std::max(count, 0)), glm::vec3(0));
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Line("LineRenderer on " + gameObject().Path() + ": no point " + std::to_string(index) + " of " +
                  std::to_string(positionCount()));
        return glm::vec3(0);
    }
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index < 0 || index >= positionCount()) {
        Log::Line("LineRenderer on " + gameObject().Path() + ": no point " + std::to_string(index) + " of " +
                  std::to_string(positionCount()));
        return;
    }
    positions_[static_cast<size_t>(index)] = position;
}

std::vector<glm::vec3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions_;
    std::vector<glm::vec3> out;
    out.reserve(positions_.size());
    // Transformed afresh on each call, so local points follow their object.
    for (const glm::vec3& p : positions_) out.push_back(gameObject().TransformPoint(p));
    return out;
}

void LineRenderer::SetColors(const Color& start, const Color& end) {
    gradient_.SetKeys({{0, start}, {1, end}}, {{0, start.a}, {1, end.a}});
}

float LineRenderer::WidthAt(float t) const {
    return math::Lerp(startWidth, endWidth, t);
}

void LineRenderer::Describe(Fields& f) {
    Renderer::Describe(f);
    f("positions", positions_)("useWorldSpace", useWorldSpace)("startWidth", startWidth);
    f("endWidth", endWidth)("colorGradient", gradient_);
}

}  // namespace trio
