// The game's one random generator. Seeded, so that headless runs replay exactly;
// the mapping from generator output to ranges is ours, identical on every platform.
#pragma once

#include <cstdint>
#include <random>

namespace trio {

class Random {
  public:
    static void SetSeed(uint32_t seed);
    // A whole number in [min, max); min when max <= min.
    static int Range(int min, int maxExclusive);
    // A number in [min, max].
    static float Range(float min, float max);
    // A number in [0, 1].
    static float Value();

  private:
    static std::mt19937& Generator();
};

}  // namespace trio
