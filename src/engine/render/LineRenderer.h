// Line renderers: a strip through points (in the object's space or the
// world's), with a width from start to end and a colour gradient along it.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Curve.h"
#include "engine/render/MeshRenderer.h"

namespace trio {

// The gradient runs from the first point (0) to the last (1) by length along
// the line. Setting startColor/endColor makes a two-key gradient.
class LineRenderer : public Renderer {
  public:
    RendererKind kind() const override { return RendererKind::Line; }

    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Resizes the list of points; new points are at the origin.
    void SetPositionCount(int count);
    const std::vector<glm::vec3>& positions() const { return positions_; }
    void SetPositions(std::vector<glm::vec3> positions) { positions_ = std::move(positions); }
    // The point at index; the origin (and a log line) when there is none.
    glm::vec3 GetPosition(int index) const;
    // Moves the point at index; a log line and nothing else when there is none.
    void SetPosition(int index, const glm::vec3& position);
    // The points in world space, whichever space they are kept in.
    std::vector<glm::vec3> WorldPositions() const;

    const Gradient& colorGradient() const { return gradient_; }
    void SetColorGradient(Gradient gradient) { gradient_ = std::move(gradient); }
    // The colour at the first and the last point.
    Color startColor() const { return gradient_.Evaluate(0); }
    Color endColor() const { return gradient_.Evaluate(1); }
    // A gradient from start to end (colour and alpha keys at 0 and 1).
    void SetColors(const Color& start, const Color& end);
    // The width at t in 0..1 along the line.
    float WidthAt(float t) const;

    void Describe(Fields& f) override;

  private:
    std::vector<glm::vec3> positions_;
    Gradient gradient_ = Gradient::Solid(Color::White());
};

}  // namespace trio
