// The broad phase: a sparse grid of cubic cells, hashed, that lists which items
// (by number) lie in each cell, walked cell by cell along a ray or over a box.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/Shapes.h"

namespace trio {

// Cell (i, j, k) covers [(i - 0.5) s, (i + 0.5) s) on x (and so on), so that
// whole-number positions are cell centres: a unit box centred on one lies in a
// single cell. An item is listed in every cell its bounds reach into; an item
// that would fill more than kMaxCells cells, or lies beyond the grid's reach, is
// kept on the oversized list instead, which every query must test itself.
class SpatialGrid {
  public:
    static constexpr int kMaxCells = 64;

    explicit SpatialGrid(float cellSize = 1.0f);

    float cellSize() const { return size_; }
    // Empties the grid and sets a new cell size (a size that is not a positive
    // number keeps the old one).
    void Reset(float cellSize);

    // Lists item id (any number) with these bounds, or moves it there.
    void Place(uint32_t id, const Aabb& bounds);
    // Drops item id; nothing when it is not listed.
    void Remove(uint32_t id);
    const std::vector<uint32_t>& oversized() const { return oversized_; }
    // Shrinks the reach of ray walks to the cells in use now.
    void RecomputeBounds();

    // Calls visit(ids, count, exitDistance) for each occupied cell that the ray
    // from origin along unit direction passes within maxDistance, in order along
    // the ray, until visit returns false. exitDistance is where the ray leaves
    // the cell. A ray running exactly along a cell boundary walks the cells on
    // each side in turn (each walk in order, and each ended by visit).
    template <class Visit>
    void WalkRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, Visit&& visit) const;
    // Calls visit(ids, count) for each occupied cell that the closed box reaches.
    template <class Visit>
    void WalkBox(const Aabb& box, Visit&& visit) const;

  private:
    struct Range {
        glm::ivec3 lo{0}, hi{0};
        bool listed = false;
        bool oversized = false;
    };

    static constexpr int kReach = (1 << 20) - 2;  // cell coordinates stay within +-kReach
    static constexpr uint64_t kEmpty = ~uint64_t{0};

    static uint64_t Key(int x, int y, int z) {
        return (uint64_t(uint32_t(x + (1 << 20))) << 42) | (uint64_t(uint32_t(y + (1 << 20))) << 21) |
               uint64_t(uint32_t(z + (1 << 20)));
    }
    static size_t Hash(uint64_t key) {
        key ^= key >> 31;
        key *= 0x9E3779B97F4A7C15ull;
        key ^= key >> 29;
        return static_cast<size_t>(key);
    }
    // The items of a cell, or nullptr when it holds none.
    const std::vector<uint32_t>* Find(int x, int y, int z) const {
        uint64_t key = Key(x, y, z);
        for (size_t i = Hash(key) & mask_;; i = (i + 1) & mask_) {
            if (keys_[i] == key) return &cells_[slots_[i]];
            if (keys_[i] == kEmpty) return nullptr;
        }
    }
    std::vector<uint32_t>& Cell(int x, int y, int z);
    void Grow();
    void Unlist(uint32_t id, const Range& range);
    template <class Visit>
    void WalkOnce(const glm::vec3& origin, const glm::vec3& direction, float t0, float t1,
                  const glm::ivec3& shift, Visit& visit) const;

    float size_ = 1;
    float inv_ = 1;
    std::vector<Range> ranges_;  // by item id
    std::vector<uint32_t> oversized_;
    // Open-addressing table from cell key to its list in cells_.
    std::vector<uint64_t> keys_;
    std::vector<uint32_t> slots_;
    size_t mask_ = 0;
    size_t used_ = 0;
    std::vector<std::vector<uint32_t>> cells_;
    glm::ivec3 boundsLo_{0}, boundsHi_{-1};  // the cells in use (empty while lo > hi)
};

template <class Visit>
void SpatialGrid::WalkRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          Visit&& visit) const {
    if (boundsLo_.x > boundsHi_.x) return;
    constexpr float kParallel = 1e-8f;
    // Clip the ray to the cells in use, so that endless rays end.
    float t0 = 0, t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
        float lo = (static_cast<float>(boundsLo_[i]) - 0.5f) * size_;
        float hi = (static_cast<float>(boundsHi_[i]) + 0.5f) * size_;
        if (std::fabs(direction[i]) < kParallel) {
            if (origin[i] < lo || origin[i] > hi) return;
            continue;
        }
        float a = (lo - origin[i]) / direction[i], b = (hi - origin[i]) / direction[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return;
    }
    // Along a boundary plane the ray touches the cells on both sides: walk
    // again with each such axis shifted down by one.
    int boundaryAxes[3], boundaryCount = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(direction[i]) >= kParallel) continue;
        float c = origin[i] * inv_ + 0.5f;
        if (c == std::floor(c)) boundaryAxes[boundaryCount++] = i;
    }
    for (int combo = 0; combo < (1 << boundaryCount); ++combo) {
        glm::ivec3 shift{0};
        for (int b = 0; b < boundaryCount; ++b)
            if (combo & (1 << b)) shift[boundaryAxes[b]] = -1;
        WalkOnce(origin, direction, t0, t1, shift, visit);
    }
}

template <class Visit>
void SpatialGrid::WalkOnce(const glm::vec3& origin, const glm::vec3& direction, float t0, float t1,
                           const glm::ivec3& shift, Visit& visit) const {
    constexpr float kParallel = 1e-8f;
    constexpr float kNever = std::numeric_limits<float>::infinity();
    glm::vec3 p = origin + direction * t0;
    int cell[3], step[3];
    float tMax[3], tDelta[3];
    for (int i = 0; i < 3; ++i) {
        int c = static_cast<int>(std::floor(p[i] * inv_ + 0.5f)) + shift[i];
        cell[i] = std::clamp(c, boundsLo_[i], boundsHi_[i]);
        if (std::fabs(direction[i]) < kParallel) {
            step[i] = 0;
            tMax[i] = tDelta[i] = kNever;
        } else if (direction[i] > 0) {
            step[i] = 1;
            tMax[i] = ((static_cast<float>(cell[i]) + 0.5f) * size_ - origin[i]) / direction[i];
            tDelta[i] = size_ / direction[i];
        } else {
            step[i] = -1;
            tMax[i] = ((static_cast<float>(cell[i]) - 0.5f) * size_ - origin[i]) / direction[i];
            tDelta[i] = -size_ / direction[i];
        }
    }
    for (;;) {
        int axis = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
        float exit = tMax[axis];
        if (const std::vector<uint32_t>* items = Find(cell[0], cell[1], cell[2]))
            if (!visit(items->data(), items->size(), exit)) return;
        if (exit > t1) return;
        cell[axis] += step[axis];
        if (cell[axis] < boundsLo_[axis] || cell[axis] > boundsHi_[axis]) return;
        tMax[axis] += tDelta[axis];
    }
}

template <class Visit>
void SpatialGrid::WalkBox(const Aabb& box, Visit&& visit) const {
    if (boundsLo_.x > boundsHi_.x) return;
    glm::ivec3 lo, hi;
    for (int i = 0; i < 3; ++i) {
        float a = box.min[i] * inv_ + 0.5f, b = box.max[i] * inv_ + 0.5f;
        if (!(a <= b)) return;
        // Closed: a box ending on a boundary also reaches the cell beyond it.
        lo[i] = std::max(boundsLo_[i], static_cast<int>(std::max(std::ceil(a) - 1, float(-kReach))));
        hi[i] = std::min(boundsHi_[i], static_cast<int>(std::min(std::floor(b), float(kReach))));
        if (lo[i] > hi[i]) return;
    }
    for (int x = lo.x; x <= hi.x; ++x)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int z = lo.z; z <= hi.z; ++z)
                if (const std::vector<uint32_t>* items = Find(x, y, z)) visit(items->data(), items->size());
}

}  // namespace trio
