// The open set's blocks.
#include "board/PathfinderOpenList.h"

#include <algorithm>

#include "board/Waypoint.h"

namespace trio {

void PathfinderOpenList::Clear() {
    f_.clear();
    h_.clear();
    options_.clear();
    blockF_.clear();
    blockH_.clear();
    blockLive_.clear();
    first_ = 0;
    live_ = 0;
    gaps_ = 0;
}

void PathfinderOpenList::Push(Waypoint& option, int fCost, int hCost) {
    const uint32_t place = static_cast<uint32_t>(options_.size());
    if (place % kBlock == 0) {
        blockF_.push_back(kDead);
        blockH_.push_back(kDead);
        blockLive_.push_back(0);
    }
    f_.push_back(fCost);
    h_.push_back(hCost);
    options_.push_back(&option);
    option.openPlace_ = place;
    const uint32_t block = place / kBlock;
    blockF_[block] = std::min(blockF_[block], fCost);
    blockH_[block] = std::min(blockH_[block], hCost);
    ++blockLive_[block];
    ++live_;
}

void PathfinderOpenList::Set(Waypoint& option, int fCost, int hCost) {
    const uint32_t place = option.openPlace_;
    f_[place] = fCost;
    h_[place] = hCost;
    const uint32_t block = place / kBlock;
    blockF_[block] = std::min(blockF_[block], fCost);
    blockH_[block] = std::min(blockH_[block], hCost);
}

void PathfinderOpenList::Remove(Waypoint& option) {
    const uint32_t place = option.openPlace_;
    f_[place] = h_[place] = kDead;
    options_[place] = nullptr;
    --blockLive_[place / kBlock];
    --live_;
    ++gaps_;
    while (first_ < options_.size() && !options_[first_]) ++first_;
    if (gaps_ > live_ + 2 * kBlock) CloseGaps();
}

void PathfinderOpenList::Recount(uint32_t block) const {
    const uint32_t begin = block * kBlock;
    const uint32_t end = std::min<uint32_t>(begin + kBlock, static_cast<uint32_t>(f_.size()));
    int f = kDead, h = kDead;
    for (uint32_t i = begin; i < end; ++i) {
        f = std::min(f, f_[i]);
        h = std::min(h, h_[i]);
    }
    blockF_[block] = f;
    blockH_[block] = h;
}

void PathfinderOpenList::CloseGaps() {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < options_.size(); ++i)
        if (Waypoint* option = options_[i]) {
            option->openPlace_ = kept;
            f_[kept] = f_[i];
            h_[kept] = h_[i];
            options_[kept++] = option;
        }
    f_.resize(kept);
    h_.resize(kept);
    options_.resize(kept);
    const uint32_t blocks = (kept + kBlock - 1) / kBlock;
    blockF_.resize(blocks);
    blockH_.resize(blocks);
    blockLive_.resize(blocks);
    for (uint32_t block = 0; block < blocks; ++block) {
        Recount(block);
        blockLive_[block] = std::min(kBlock, kept - block * kBlock);
    }
    first_ = 0;
    gaps_ = 0;
}

Waypoint* PathfinderOpenList::Select() const {
    if (live_ == 0) return nullptr;
    const uint32_t size = static_cast<uint32_t>(options_.size());
    const uint32_t blocks = static_cast<uint32_t>(blockLive_.size());
    uint32_t best = first_;
    int f = f_[best], h = h_[best];
    // The rest of the first entry's block, then each block that may hold a replacement.
    uint32_t block = best / kBlock;
    uint32_t i = best + 1;
    for (;;) {
        for (const uint32_t end = std::min((block + 1) * kBlock, size); i < end; ++i)
            if (f_[i] <= f && h_[i] < h) {
                best = i;
                f = f_[i];
                h = h_[i];
            }
        // The next block that may hold a replacement. Bounds may have gone
        // stale below the entries' keys: they are made exact before a scan.
        for (;;) {
            if (++block >= blocks) return options_[best];
            if (!(blockF_[block] <= f && blockH_[block] < h)) continue;
            Recount(block);
            if (blockF_[block] <= f && blockH_[block] < h) break;
        }
        i = block * kBlock;
    }
}

}  // namespace trio
