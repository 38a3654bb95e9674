#include "interface/WaitAndWoo.h"

#include "board/Waypoint.h"
#include "engine/core/GameObject.h"
#include "flow/GameManager.h"
#include "interface/UIMessage.h"
#include "mechanisms/Moveable.h"

namespace trio {

namespace {

// The platform's bottom stop.
constexpr int kLowered = 2;
// Past this checkpoint the first section is over.
constexpr int kFirstSection = 1;

int CheckpointOf(const GameManager* manager) {
    return manager ? manager->CurrentCheckpoint : 0;
}

}  // namespace

void WaitAndWoo::Awake() {
    if (!gameManager) gameManager = GameManager::Instance();
    if (CheckpointOf(gameManager.get()) > kFirstSection) {
        SetEnabled(false);
        return;
    }
    uiMessage = gameObject().GetComponent<UIMessage>();
}

void WaitAndWoo::Update() {
    if (CheckpointOf(gameManager.get()) > kFirstSection) {
        SetEnabled(false);
        return;
    }
    if (!uiMessage || uiMessage->addedToMessageList || !weightedPlatform) return;
    const Moveable* platform = weightedPlatform->myMoveable.get();
    if (!platform || platform->targetMoveablePosition != kLowered) return;
    // The rider says it; a platform sent down empty leaves the message's own speaker.
    if (const int rider = weightedPlatform->PlayerUsing(); rider != 0) uiMessage->player = rider;
    uiMessage->AddToMessageList();
    SetEnabled(false);
}

void WaitAndWoo::Describe(Fields& f) {
    f("gameManager", gameManager);
    f("uiMessage", uiMessage);
    f("weightedPlatform", weightedPlatform);
}

}  // namespace trio
