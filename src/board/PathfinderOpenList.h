// PathfinderOpenList: the path search's open set, a list in the order its
// entries joined that answers the search's selection rule without a full scan.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace trio {

class Waypoint;

// Each entry is an option with two keys, its tile's fCost and hCost. Select
// gives what a scan of the list in order gives: the first entry, replaced by
// each later one whose fCost is no higher and whose hCost is strictly lower
// than those of the entry it replaces. The list is cut into blocks of 8 that
// keep bounds no higher than their entries' keys (lowered as keys are set,
// made exact when a scan reaches the block); since a replacement only ever
// tightens both thresholds, a block whose bounds cannot replace the current
// entry is passed over for the rest of the scan. Removed entries
// leave gaps that are closed (keeping the order) once they outnumber the
// entries; each option knows its place. Clearing keeps the room, so a search
// allocates nothing once the list has grown to the boards it searches.
class PathfinderOpenList {
  public:
    void Clear();
    // Appends an option that is not in the list.
    void Push(Waypoint& option, int fCost, int hCost);
    // New keys for an option in the list.
    void Set(Waypoint& option, int fCost, int hCost);
    void Remove(Waypoint& option);
    // The option the selection rule picks; nullptr when the list is empty.
    Waypoint* Select() const;

  private:
    static constexpr uint32_t kBlock = 8;
    static constexpr int kDead = INT_MAX;  // keys of a gap: they replace nothing

    void Recount(uint32_t block) const;
    void CloseGaps();

    // By place: the keys and the option (nullptr in a gap).
    std::vector<int> f_;
    std::vector<int> h_;
    std::vector<Waypoint*> options_;
    // By block: bounds no higher than its entries' keys, and how many entries it holds.
    mutable std::vector<int> blockF_;
    mutable std::vector<int> blockH_;
    std::vector<uint32_t> blockLive_;
    uint32_t first_ = 0;  // no entry before this place
    size_t live_ = 0;
    size_t gaps_ = 0;
};

}  // namespace trio
