// The broad-phase grid: listing items in cells and the cell table.
#include "engine/physics/SpatialGrid.h"

#include <algorithm>

namespace trio {

// Keeps two records of each item in step: its cell range in ranges_, indexed by id, and its
// entries in the cell lists or in oversized_. Place computes a new range, has Unlist undo the old
// one and lists the item again, while Remove only undoes. Both reach cell lists through Cell, a
// find-or-create lookup in a hash table that Grow doubles. Emptied lists keep their table entry
// until Reset, and the bounds only widen until Reset or RecomputeBounds.
SpatialGrid::SpatialGrid(float cellSize) {
    Reset(cellSize);
}

void SpatialGrid::Reset(float cellSize) {
    if (cellSize > 0 && std::isfinite(cellSize)) {
        size_ = cellSize;
        inv_ = 1.0f / cellSize;
    }
    ranges_.clear();
    oversized_.clear();
    // The table size stays a power of two, so that & mask_ works as a modulo: 64 slots, mask 63.
    keys_.assign(64, kEmpty);
    slots_.assign(64, 0);
    mask_ = 63;
    used_ = 0;
    cells_.clear();
    boundsLo_ = glm::ivec3(0);
    boundsHi_ = glm::ivec3(-1);
}

void SpatialGrid::Grow() {
    std::vector<uint64_t> keys(keys_.size() * 2, kEmpty);
    std::vector<uint32_t> slots(keys.size(), 0);
    size_t mask = keys.size() - 1;
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == kEmpty) continue;
        size_t j = Hash(keys_[i]) & mask;
        while (keys[j] != kEmpty) j = (j + 1) & mask;
        keys[j] = keys_[i];
        slots[j] = slots_[i];
    }
    keys_ = std::move(keys);
    slots_ = std::move(slots);
    mask_ = mask;
}

// The returned reference holds only until the next new cell, since adding one may move cells_.
std::vector<uint32_t>& SpatialGrid::Cell(int x, int y, int z) {
    uint64_t key = Key(x, y, z);
    size_t i = Hash(key) & mask_;
    for (; keys_[i] != kEmpty; i = (i + 1) & mask_)
        if (keys_[i] == key) return cells_[slots_[i]];
    // At most half the slots are filled, so each probe meets an empty one: with 64 slots, the 33rd
    // key grows the table. Growing moves the keys, so the lookup starts over.
    if ((used_ + 1) * 2 > keys_.size()) {
        Grow();
        return Cell(x, y, z);
    }
    keys_[i] = key;
    slots_[i] = static_cast<uint32_t>(cells_.size());
    ++used_;
    cells_.emplace_back();
    return cells_.back();
}

void SpatialGrid::Unlist(uint32_t id, const Range& range) {
    if (range.oversized) {
        oversized_.erase(std::find(oversized_.begin(), oversized_.end(), id));
        return;
    }
    for (int x = range.lo.x; x <= range.hi.x; ++x)
        for (int y = range.lo.y; y <= range.hi.y; ++y)
            for (int z = range.lo.z; z <= range.hi.z; ++z) {
                std::vector<uint32_t>& items = Cell(x, y, z);
                auto it = std::find(items.begin(), items.end(), id);
                if (it == items.end()) continue;
                *it = items.back();
                items.pop_back();
            }
}

void SpatialGrid::Place(uint32_t id, const Aabb& bounds) {
    if (id >= ranges_.size()) ranges_.resize(id + 1);
    Range range;
    range.listed = true;
    long cells = 1;
    for (int i = 0; i < 3; ++i) {
        float a = bounds.min[i] * inv_ + 0.5f, b = bounds.max[i] * inv_ + 0.5f;
        // Written as negated comparisons so that NaN also lands on the oversized list, and tested
        // before the casts to int below.
        if (!(a <= b) || !(a >= -kReach) || !(b <= kReach)) {
            range.oversized = true;
            break;
        }
        // Half-open: a box ending exactly on a boundary stays out of the cell beyond.
        range.lo[i] = static_cast<int>(std::floor(a));
        // With cell size 1, bounds -0.5 to 0.5 give a = 0 and b = 1, so only cell 0. The max keeps
        // one cell for a flat box lying on a boundary.
        range.hi[i] = std::max(range.lo[i], static_cast<int>(std::ceil(b)) - 1);
        cells *= range.hi[i] - range.lo[i] + 1;
        if (cells > kMaxCells) {
            range.oversized = true;
            break;
        }
    }
    Range& old = ranges_[id];
    // An oversized item's lo and hi may be half filled, so they are not compared.
    if (old.listed && old.oversized == range.oversized &&
        (range.oversized || (old.lo == range.lo && old.hi == range.hi)))
        return;
    if (old.listed) Unlist(id, old);
    old = range;
    if (range.oversized) {
        oversized_.push_back(id);
        return;
    }
    for (int x = range.lo.x; x <= range.hi.x; ++x)
        for (int y = range.lo.y; y <= range.hi.y; ++y)
            for (int z = range.lo.z; z <= range.hi.z; ++z) Cell(x, y, z).push_back(id);
    if (boundsLo_.x > boundsHi_.x) {
        boundsLo_ = range.lo;
        boundsHi_ = range.hi;
    } else {
        boundsLo_ = glm::min(boundsLo_, range.lo);
        boundsHi_ = glm::max(boundsHi_, range.hi);
    }
}

void SpatialGrid::Remove(uint32_t id) {
    if (id >= ranges_.size() || !ranges_[id].listed) return;
    Unlist(id, ranges_[id]);
    ranges_[id] = Range();
}

void SpatialGrid::RecomputeBounds() {
    boundsLo_ = glm::ivec3(0);
    boundsHi_ = glm::ivec3(-1);
    bool any = false;
    for (const Range& r : ranges_) {
        if (!r.listed || r.oversized) continue;
        boundsLo_ = any ? glm::min(boundsLo_, r.lo) : r.lo;
        boundsHi_ = any ? glm::max(boundsHi_, r.hi) : r.hi;
        any = true;
    }
}

}  // namespace trio
