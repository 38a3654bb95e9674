#include "services/ColorManager.h"

#include "board/PlayerAppearance.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace trio {

void ColorManager::Awake() {
    ColorManager* earlier = instance_.get();
    if (earlier && earlier != this) {
        for (size_t i = 0; i < playerColors.size() && i < earlier->playerColors.size(); ++i)
            if (PlayerColors* mine = playerColors[i].get())
                if (PlayerColors* theirs = earlier->playerColors[i].get())
                    mine->SetActiveProfile(theirs->ActiveProfile());
        Destroy(earlier->gameObject());
    }
    instance_ = this;
    gameObject().SetParent(nullptr);
    DontDestroyOnLoad(gameObject());
}

void ColorManager::Describe(Fields& f) {
    f("playerColors", playerColors);
}

}  // namespace trio
