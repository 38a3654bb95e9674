// ColorManager: the colour profiles in use, shared across scene loads.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class PlayerColors;

// Survives scene loads, but the newest one wins: a manager brought by a later
// scene takes over the earlier one's profile choices and destroys it.
class ColorManager : public Component {
  public:
    // Indexed by character number; entry 0 belongs to no character.
    std::vector<Ref<PlayerColors>> playerColors;

    // The live manager, or nullptr.
    static ColorManager* Instance() { return instance_.get(); }

    // Takes over from an earlier manager (its choices, then its object goes),
    // becomes the instance and is kept across scene loads.
    void Awake() override;
    void Describe(Fields& f) override;

  private:
    static inline Ref<ColorManager> instance_;
};

}  // namespace trio
