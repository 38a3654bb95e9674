// PathfinderOpenList: the path search's open set, a list in the order its
// entries joined that answers the search's selection rule without branching
// on every entry.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace trio {

// Each entry is a search node (an option, by its index among the search's
// nodes) with two keys, its tile's fCost and hCost. Pop takes what a scan
// of the list in order gives: the first entry, replaced by each later one
// whose fCost is no higher and whose hCost is strictly lower than those of the
// entry it replaces. The keys lie in two arrays cut into blocks of 8, and a
// block is tested whole (which of its entries could replace the current one,
// as a mask of bits the compiler works out side by side), so only a block that
// holds a replacement is looked into. Entries taken out leave gaps whose keys
// replace nothing; they are closed (keeping the order) once they outnumber the
// entries. The list keeps each node's place. Clearing keeps the room, so a
// search allocates nothing once the list has grown to the boards it searches.
class PathfinderOpenList {
  public:
    static constexpr uint32_t kNone = UINT32_MAX;

    void Clear();
    // Appends a node that is not in the list.
    void Push(uint32_t node, int fCost, int hCost);
    // New keys for a node in the list.
    void Set(uint32_t node, int fCost, int hCost);
    // Takes out the node the selection rule picks and returns it; kNone when
    // the list is empty.
    uint32_t Pop();

  private:
    static constexpr uint32_t kBlock = 8;
    static constexpr int kDead = INT_MAX;  // keys of a gap: they replace nothing

    // Bit k set: the entry at place begin + k could replace an entry with keys f, h.
    uint32_t Replacers(uint32_t begin, int f, int h) const;
    // The place of the entry the selection rule picks, in a list with entries.
    uint32_t Choose() const;
    // The entry chosen so far, with its keys.
    struct Choice {
        uint32_t place;
        int f, h;
    };
    // Follows the replacements a block's mask names, from its lowest bit on.
    void Follow(uint32_t begin, uint32_t mask, Choice& best) const;
    // Follows the replacements in the blocks from place begin to the end; in
    // the first block only those that `after` lets through.
    void FollowFrom(uint32_t begin, uint32_t after, Choice& best) const;
    void FollowFromWide(uint32_t begin, uint32_t after, Choice& best) const;
    // Room for an entry at place for node: a new block, a higher node.
    void Grow(uint32_t place, uint32_t node);
    void CloseGaps();

    // By place, as many as whole blocks need: the keys (kDead in a gap and past the end).
    std::vector<int> f_;
    std::vector<int> h_;
    // By place: the node (kNone in a gap).
    std::vector<uint32_t> nodes_;
    // By node: its place, while it is in the list.
    std::vector<uint32_t> place_;
    uint32_t first_ = 0;  // no entry before this place
    size_t live_ = 0;
    size_t gaps_ = 0;
};

}  // namespace trio
