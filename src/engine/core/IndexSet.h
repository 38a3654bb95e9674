// IndexSet: a set of small whole numbers kept as bits, walked in increasing
// order at a cost that follows the members rather than the range.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace trio {

// One bit per number, and one summary bit per word of 64 numbers that says
// whether the word holds any; Next skips empty words 64 at a time and empty
// runs of 4,096 numbers by one summary word. Adding during a walk is safe: a
// number added beyond the walk's position is met by the walk.
class IndexSet {
  public:
    static constexpr size_t npos = ~size_t{0};

    void Add(size_t i) {
        const size_t w = i / 64;
        if (w >= words_.size()) {
            words_.resize(w + 1, 0);
            summary_.resize(w / 64 + 1, 0);
        }
        words_[w] |= Bit(i);
        summary_[w / 64] |= Bit(w);
    }
    void Remove(size_t i) {
        const size_t w = i / 64;
        if (w >= words_.size()) return;
        words_[w] &= ~Bit(i);
        if (!words_[w]) summary_[w / 64] &= ~Bit(w);
    }
    void Clear() {
        words_.clear();
        summary_.clear();
    }

    // The smallest member that is at least i; npos when there is none.
    size_t Next(size_t i) const {
        size_t w = i / 64;
        if (w >= words_.size()) return npos;
        if (const uint64_t here = words_[w] & (~uint64_t{0} << (i % 64))) return w * 64 + Low(here);
        // The next word that holds any, by the summary.
        size_t s = (w + 1) / 64;
        if (s >= summary_.size()) return npos;
        uint64_t words = (w + 1) % 64 ? summary_[s] & (~uint64_t{0} << ((w + 1) % 64)) : summary_[s];
        while (!words) {
            if (++s >= summary_.size()) return npos;
            words = summary_[s];
        }
        w = s * 64 + Low(words);
        return w * 64 + Low(words_[w]);
    }

  private:
    static uint64_t Bit(size_t i) { return uint64_t{1} << (i % 64); }
    static size_t Low(uint64_t bits) { return static_cast<size_t>(std::countr_zero(bits)); }

    std::vector<uint64_t> words_;
    std::vector<uint64_t> summary_;
};

}  // namespace trio
