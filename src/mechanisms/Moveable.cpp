#include "mechanisms/Moveable.h"

#include <algorithm>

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

bool Moveable::SafeToMove() const {
    return !useLerp || !(lerpPercent > blockersUpTime && lerpPercent < blockersDownTime);
}

}  // namespace trio
