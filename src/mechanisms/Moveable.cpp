#include "mechanisms/Moveable.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace trio {

void Moveable::Describe(Fields& f) {
    f("moveableType", moveableType);
    f("blockersUpTime", blockersUpTime);
    f("blockersDownTime", blockersDownTime);
}

void Moveable::AddPlayer(int player, bool /*reset*/) {
    if (std::find(playersOnPlatform.begin(), playersOnPlatform.end(), player) == playersOnPlatform.end())
        playersOnPlatform.push_back(player);
}

void Moveable::RemovePlayer(int player, bool /*reset*/) {
    std::erase(playersOnPlatform, player);
}

void MoveableSled::Describe(Fields& f) {
    Moveable::Describe(f);
    f("lookTarget", lookTarget);
}

bool Moveable::SafeToMove() const {
    return !useLerp || !(lerpPercent > blockersUpTime && lerpPercent < blockersDownTime);
}

}  // namespace trio
