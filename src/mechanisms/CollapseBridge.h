// CollapseBridge: a bridge tile that gives way under the first character to
// cross it; the character's side of the collapse is on Player.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Waypoint;

// On the parent object of a collapsing-bridge tile: the tiles at the bridge's
// two ends, and the end a character left on the collapsed tile is sent to.
class CollapseBridge : public Component {
  public:
    Ref<Waypoint> waypointStart;
    Ref<Waypoint> waypointEnd;
    Ref<Waypoint> stopTarget;

    void Describe(Fields& f) override;
};

}  // namespace trio
