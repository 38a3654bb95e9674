// WaitAndWoo: a one-off chat line in a level's first section, said by whoever
// rides a weighted platform the first time it sinks to the bottom.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class GameManager;
class UIMessage;
class WaypointGlobals;

// Watches weightedPlatform (a weighted platform's tile) while the level is in
// its first section (checkpoint 0 or 1): once the tile's platform is sent to
// its bottom stop (position 2), its own message is queued with the character
// on the tile as the speaker, and it disables itself. Later sections, or a
// level entered past the first checkpoint, disable it without a word.
class WaitAndWoo : public Component {
  public:
    Ref<GameManager> gameManager;
    Ref<UIMessage> uiMessage;
    Ref<WaypointGlobals> weightedPlatform;

    void Awake() override;
    void Update() override;
    void Describe(Fields& f) override;
};

}  // namespace trio
