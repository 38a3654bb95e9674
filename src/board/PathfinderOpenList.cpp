// The open set's blocks.
#include "board/PathfinderOpenList.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace trio {

// The vectors keep their storage, and place_ keeps old places too, so an entry of place_ means
// something only for a node now in the list.
void PathfinderOpenList::Clear() {
    f_.clear();
    h_.clear();
    nodes_.clear();
    first_ = 0;
    live_ = 0;
    gaps_ = 0;
}

void PathfinderOpenList::Push(uint32_t node, int fCost, int hCost) {
    const uint32_t place = static_cast<uint32_t>(nodes_.size());
    // The key arrays are whole blocks long, so they run out just when the new place is a multiple
    // of 8: places 0 to 7 fill the first block and place 8 needs another.
    if (place % kBlock == 0 || node >= place_.size()) [[unlikely]]
        Grow(place, node);
    f_[place] = fCost;
    h_[place] = hCost;
    nodes_.push_back(node);
    place_[node] = place;
    ++live_;
}

void PathfinderOpenList::Grow(uint32_t place, uint32_t node) {
    if (place % kBlock == 0) {
        f_.resize(place + kBlock, kDead);
        h_.resize(place + kBlock, kDead);
    }
    if (node >= place_.size()) place_.resize(node + 1);
}

void PathfinderOpenList::Set(uint32_t node, int fCost, int hCost) {
    const uint32_t place = place_[node];
    f_[place] = fCost;
    h_[place] = hCost;
}

// Moves the entries down within the same arrays. Since kept never passes i, no entry is
// overwritten before it has been read. Places taken before this call no longer hold after it.
void PathfinderOpenList::CloseGaps() {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < nodes_.size(); ++i)
        if (const uint32_t node = nodes_[i]; node != kNone) {
            place_[node] = kept;
            f_[kept] = f_[i];
            h_[kept] = h_[i];
            nodes_[kept++] = node;
        }
    nodes_.resize(kept);
    // Rounds up to whole blocks: 11 entries give (11 + 7) / 8 * 8 = 16. Places 11 to 15 are then
    // marked dead, as they may still hold keys of entries that were moved down.
    const uint32_t room = (kept + kBlock - 1) / kBlock * kBlock;
    f_.resize(room);
    h_.resize(room);
    for (uint32_t i = kept; i < room; ++i) f_[i] = h_[i] = kDead;
    first_ = 0;
    gaps_ = 0;
}

uint32_t PathfinderOpenList::Replacers(uint32_t begin, int f, int h) const {
    const int* fs = f_.data() + begin;
    const int* hs = h_.data() + begin;
#if defined(__SSE2__)
    // Four entries a time: fCost no higher than f, and hCost below h.
    const __m128i fMax = _mm_set1_epi32(f), hAbove = _mm_set1_epi32(h);
    auto four = [&](int at) {
        const __m128i fk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fs + at));
        const __m128i hk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hs + at));
        // andnot inverts its first operand, so a lane is set where fk > f fails and hk < h holds.
        // A gap fails the second test for every h, as no int exceeds INT_MAX.
        const __m128i hit = _mm_andnot_si128(_mm_cmpgt_epi32(fk, fMax), _mm_cmpgt_epi32(hAbove, hk));
        return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(hit)));
    };
    return four(0) | four(4) << 4;
#else
    uint32_t mask = 0;
    for (uint32_t k = 0; k < kBlock; ++k) mask |= static_cast<uint32_t>((fs[k] <= f) & (hs[k] < h)) << k;
    return mask;
#endif
}

void PathfinderOpenList::Follow(uint32_t begin, uint32_t mask, Choice& best) const {
    while (mask != 0) {
        const uint32_t k = static_cast<uint32_t>(std::countr_zero(mask));
        best = {begin + k, f_[begin + k], h_[begin + k]};
        // The block is tested again with the new keys, and bits 0 to k are dropped so the scan
        // only goes forward. From (10,6), followed by (12,3), (10,4), (9,5), (8,3), the first mask
        // names places 2, 3 and 4; taking 2 leaves only 4, as hCost 5 is not below 4.
        mask = Replacers(begin, best.f, best.h) & ~((2u << k) - 1);
    }
}

void PathfinderOpenList::FollowFrom(uint32_t begin, uint32_t after, Choice& best) const {
    const uint32_t room = static_cast<uint32_t>(f_.size());
    for (; begin < room; begin += kBlock, after = ~0u)
        if (const uint32_t mask = Replacers(begin, best.f, best.h) & after) Follow(begin, mask, best);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same with eight entries a time, where the processor has AVX2.
__attribute__((target("avx2"))) void PathfinderOpenList::FollowFromWide(uint32_t begin, uint32_t after,
                                                                        Choice& best) const {
    const uint32_t room = static_cast<uint32_t>(f_.size());
    __m256i fMax = _mm256_set1_epi32(best.f), hAbove = _mm256_set1_epi32(best.h);
    for (; begin < room; begin += kBlock, after = ~0u) {
        const __m256i fk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f_.data() + begin));
        const __m256i hk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h_.data() + begin));
        const __m256i hit = _mm256_andnot_si256(_mm256_cmpgt_epi32(fk, fMax), _mm256_cmpgt_epi32(hAbove, hk));
        if (const uint32_t mask =
                static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(hit))) & after) {
            Follow(begin, mask, best);
            fMax = _mm256_set1_epi32(best.f);
            hAbove = _mm256_set1_epi32(best.h);
        }
    }
}

namespace {
const bool kWide = __builtin_cpu_supports("avx2");
}
#endif

uint32_t PathfinderOpenList::Pop() {
    if (live_ == 0) return kNone;
    const uint32_t place = Choose();
    const uint32_t node = nodes_[place];
    f_[place] = h_[place] = kDead;
    nodes_[place] = kNone;
    --live_;
    ++gaps_;
    while (first_ < nodes_.size() && nodes_[first_] == kNone) ++first_;
    // This comes after node was read, as it moves the entries. With 4 entries left, it takes more
    // than 4 + 16 = 20 gaps to get here.
    if (gaps_ > live_ + 2 * kBlock) CloseGaps();
    return node;
}

uint32_t PathfinderOpenList::Choose() const {
    Choice best{first_, f_[first_], h_[first_]};
    // Only the entries after the first may replace it: the rest of its
    // block, then every later block.
    const uint32_t begin = first_ / kBlock * kBlock;
    // With first_ at 11, begin is 8 and (2 << 3) - 1 is 15, so bits 4 and up pass: places 12 to
    // 15.
    const uint32_t after = ~((2u << (first_ - begin)) - 1);
#if defined(__x86_64__) && defined(__GNUC__)
    if (kWide) {
        FollowFromWide(begin, after, best);
        return best.place;
    }
#endif
    FollowFrom(begin, after, best);
    return best.place;
}

}  // namespace trio
