// InGameMessage: a message of the in-game interface that can be queued for
// showing, as the services see it. The interface's messages (interface/, a
// layer above) are of this kind.
#pragma once

#include "engine/core/Component.h"

namespace trio {

class InGameMessage : public Component {
  public:
    // Hands the message to the in-game interface's queue.
    virtual void AddToMessageList() = 0;
};

}  // namespace trio
