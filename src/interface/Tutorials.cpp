/*
 * Runs the step-by-step tutorials of a level by comparing the number of checkpoints reached with
 * each tutorial's own number. Start handles a restart inside a section, queueing its first task
 * with a delay, and most tutorials switch themselves off there if the section is already behind
 * the player. Update handles arrival during play and watches the board for the asked-for action.
 * Progress lives largely in the messages' own flags, addedToMessageList and dismiss, so the steps
 * can be tested again every frame.
 */
#include "interface/Tutorials.h"

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "engine/core/GameObject.h"
#include "flow/GameManager.h"
#include "interface/CameraUI.h"
#include "interface/UIMessage.h"
#include "mechanisms/Breakable.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/Door.h"
#include "mechanisms/GroundButton.h"
#include "services/AchievementManager.h"

namespace trio {

namespace {

using States = Checkpoint::CheckpointStates;

// At a fresh start the walk-in lines wait for the characters' entry.
constexpr float kWalkInDelay = 5.4f;
// How long each section's first task waits on a restart at its checkpoint.
constexpr float kClimbUpDelay = 2;
constexpr float kBoostChainDelay = 1.5f;
constexpr float kGetToDoorDelay = 3;
constexpr float kBreakPotsDelay = 2;
constexpr float kDoorDelay = 3;

// The game manager's count of checkpoints reached; 0 without one.
int Reached() {
    // Counting a missing manager as 0 looks like a fresh start, so a tutorial with a positive
    // atCheckpoint neither passes nor begins its section.
    const GameManager* game = GameManager::Instance();
    return game ? game->CurrentCheckpoint : 0;
}

bool Complete(const Checkpoint* checkpoint) {
    // A missing checkpoint counts as not complete, so steps that wait on it never run.
    return checkpoint && checkpoint->checkpointState == States::complete;
}

bool Queued(const UIMessage* message) {
    return message && message->addedToMessageList;
}

bool Dismissed(const UIMessage* message) {
    // A missing message counts as not dismissed, which matters where the answer is negated.
    return message && message->dismiss;
}

void Queue(UIMessage* message) {
    // Leaving already added messages alone is what lets Update call this frame after frame.
    if (message && !message->addedToMessageList) message->AddToMessageList();
}

void Dismiss(UIMessage* message) {
    // Only the flag is raised here, so repeating the call changes nothing.
    if (message) message->dismiss = true;
}

// A tutorial whose section the player has passed switches itself off.
bool Passed(Component& tutorial, int atCheckpoint) {
    // Strictly greater: with atCheckpoint 2, a count of 2 is the section itself and stays enabled,
    // while 3 switches the tutorial off.
    if (Reached() <= atCheckpoint) return false;
    tutorial.SetEnabled(false);
    return true;
}

// A section's first task, queued to show delay seconds on.
void QueueAfter(UIMessage* message, float delay) {
    if (!message) return;
    message->appearDelay = delay;
    Queue(message);
}

void Unlock(AchievementTypes type) {
    if (AchievementManager* achievements = AchievementManager::Instance())
        achievements->UnlockAchievement(type);
}

}  // namespace

bool tutorial::StandsOn(int number, const Waypoint* tile) {
    const PlayerManager* party = PlayerManager::Instance();
    const Player* player = party ? party->GetPlayer(number) : nullptr;
    const Waypoint* at = player ? player->currentWaypoint.get() : nullptr;
    // Tiles match by their shared globals, not by pointer, so different waypoints of one tile
    // count as the same place. The null test comes first because two tiles without globals would
    // otherwise compare equal.
    return at && tile && at->globals && at->globals == tile->globals;
}

bool tutorial::AnyoneStandsOn(const Waypoint* tile) {
    for (int n = 1; n <= 3; ++n)
        if (StandsOn(n, tile)) return true;
    return false;
}

// Moving and switching.

void TutorialMovement::Describe(Fields& f) {
    f("atCheckpoint", atCheckpoint);
    f("walkInDialogue", walkInDialogue);
    f("switchCharMessage", switchCharMessage);
    f("simpleMoveMessage", simpleMoveMessage);
    f("checkpoint", checkpoint);
}

void TutorialMovement::Start() {
    if (Passed(*this, atCheckpoint)) return;
    if (PlayerManager* party = PlayerManager::Instance()) {
        // Both locks are set before any line is queued, and nothing in this class lifts them
        // again.
        party->popup_canMovePlayers = false;
        party->popup_canSwitchPlayers = Players::None;
    }
    if (Reached() == 0)
        StartSequence(QueueDialogueAfter(kWalkInDelay));
    else
        QueueDialogue();
}

Sequence TutorialMovement::QueueDialogueAfter(float seconds) {
    co_await Wait(seconds);
    QueueDialogue();
}

void TutorialMovement::QueueDialogue() {
    for (const Ref<UIMessage>& line : walkInDialogue)
        if (UIMessage* message = line.get()) message->AddToMessageList();
    if (switchCharMessage) switchCharMessage->AddToMessageList();
    if (simpleMoveMessage) simpleMoveMessage->AddToMessageList();
}

void TutorialMovement::Update() {
    if (Reached() != atCheckpoint) return;
    if (switchCharMessage && !switchCharMessage->dismiss) {
        const PlayerManager* party = PlayerManager::Instance();
        if (party && party->activePlayer != 2) switchCharMessage->dismiss = true;
        // The movement task is not judged until the switching one is dismissed, at the earliest on
        // the next frame. Without a switchCharMessage it is judged straight away.
        return;
    }
    const PlayerManager* party = PlayerManager::Instance();
    // Requiring playersMoving to be 0 holds the task open while someone is still on the way, even
    // if all three already count as on the checkpoint.
    if (checkpoint && party && checkpoint->PlayersOnCheckpoint() == 3 && party->playersMoving == 0) {
        Dismiss(simpleMoveMessage.get());
        SetEnabled(false);
    }
}

// Climbing onto a friend.

void TutorialBoosting::Describe(Fields& f) {
    f("atCheckpoint", atCheckpoint);
    f("climbUp", climbUp);
    f("upperWaypoints", upperWaypoints);
    f("previousCheckpoint", previousCheckpoint);
}

void TutorialBoosting::Start() {
    // A section not yet reached only returns and stays enabled, so Update can queue the task
    // later, with the message's own appearDelay.
    if (Passed(*this, atCheckpoint) || Reached() != atCheckpoint) return;
    QueueAfter(climbUp.get(), kClimbUpDelay);
}

void TutorialBoosting::Update() {
    if (Reached() != atCheckpoint || !Complete(previousCheckpoint.get()) || !climbUp) return;
    if (!Queued(climbUp.get())) {
        Queue(climbUp.get());
        return;
    }
    // Once dismissed, the task ends here; otherwise blue waiting on an upper tile would unlock the
    // achievement again every frame.
    if (Dismissed(climbUp.get())) return;
    for (const Ref<Waypoint>& tile : upperWaypoints)
        if (tutorial::StandsOn(2, tile.get())) {
            Unlock(AchievementTypes::BoostUp);
            Dismiss(climbUp.get());
            return;
        }
}

// A chain of two.

void TutorialDoubleBoosting::Describe(Fields& f) {
    f("atCheckpoint", atCheckpoint);
    f("boostChain", boostChain);
    f("dontForget", dontForget);
    f("upperWaypoint", upperWaypoint);
    f("middleWaypoint", middleWaypoint);
    f("previousCheckpoint", previousCheckpoint);
}

void TutorialDoubleBoosting::QueueBoth() {
    Queue(boostChain.get());
    Queue(dontForget.get());
}

void TutorialDoubleBoosting::Start() {
    if (Passed(*this, atCheckpoint) || Reached() != atCheckpoint || !boostChain) return;
    // Only the first message gets the restart delay; dontForget keeps its own.
    boostChain->appearDelay = kBoostChainDelay;
    QueueBoth();
}

void TutorialDoubleBoosting::Update() {
    if (Reached() != atCheckpoint || !Complete(previousCheckpoint.get()) || !boostChain) return;
    if (!Queued(boostChain.get())) QueueBoth();
    if (!Dismissed(boostChain.get())) {
        if (tutorial::AnyoneStandsOn(upperWaypoint.get())) Dismiss(boostChain.get());
        // The second task must wait for the first: before anyone climbs, the middle tile is empty
        // and would already satisfy it.
        return;
    }
    if (dontForget && !dontForget->dismiss && !tutorial::AnyoneStandsOn(middleWaypoint.get())) {
        Unlock(AchievementTypes::BoostDown);
        Dismiss(dontForget.get());
        SetEnabled(false);
    }
}

// Breaking pots.

void TutorialBreakables::Describe(Fields& f) {
    f("atCheckpoint", atCheckpoint);
    f("breakPotsMessage", breakPotsMessage);
    f("breakableMessages", breakableMessages);
    f("getToDoor", getToDoor);
    f("targetBreakable", targetBreakable);
    f("previousCheckpoint", previousCheckpoint);
    f("foundTreasure", foundTreasure);
}

void TutorialBreakables::Start() {
    const std::vector<bool>& found = FoundCollectables();
    // Read before the early return, so the flag reflects the saved finds whichever section the
    // level starts in. An empty list counts as not found.
    foundTreasure = !found.empty() && found.front();
    if (Passed(*this, atCheckpoint) || Reached() != atCheckpoint) return;
    if (foundTreasure)
        QueueAfter(getToDoor.get(), kGetToDoorDelay);
    else
        QueueAfter(breakPotsMessage.get(), kBreakPotsDelay);
}

void TutorialBreakables::Update() {
    const int c = Reached();
    const UIMessage* firstFind = breakableMessages.empty() ? nullptr : breakableMessages.front().get();
    // With atCheckpoint 4 this is count 5, reached by playing on; a restart there has already
    // disabled the tutorial in Start.
    if (c == atCheckpoint + 1) {
        if (!Dismissed(firstFind)) Dismiss(breakPotsMessage.get());
        if (Queued(getToDoor.get())) Dismiss(getToDoor.get());
        return;
    }
    // Serves both an earlier find and a pot broken just now: the break below sets foundTreasure,
    // and a later Update queues getToDoor after the find messages.
    if (c == atCheckpoint && foundTreasure) {
        if (Complete(previousCheckpoint.get())) Queue(getToDoor.get());
        return;
    }
    if ((c != atCheckpoint - 1 && c != atCheckpoint) || foundTreasure) return;
    if (targetBreakable && targetBreakable->Broken()) {
        if (c == atCheckpoint) {
            // The first message stands for the whole list: if it was added before, none of them is
            // added again.
            if (firstFind && !Queued(firstFind))
                for (const Ref<UIMessage>& message : breakableMessages)
                    if (message) message->AddToMessageList();
            if (Queued(breakPotsMessage.get())) Dismiss(breakPotsMessage.get());
        }
        // Also set in the section before. With atCheckpoint 4, a pot broken at count 3 queues
        // nothing, and count 4 goes directly to getToDoor.
        foundTreasure = true;
    } else if (c == atCheckpoint && Complete(previousCheckpoint.get())) {
        Queue(breakPotsMessage.get());
    }
}

// The door.

void TutorialDoor::Describe(Fields& f) {
    f("atCheckpoint", atCheckpoint);
    f("doorMessage", doorMessage);
    f("door", door);
}

void TutorialDoor::Start() {
    if (CheckpointManager* checkpoints = CheckpointManager::Instance();
        checkpoints && !checkpoints->checkpoints.empty())
        if (const Checkpoint* last = checkpoints->checkpoints.back().get())
            for (const Ref<Waypoint>& tile : last->waypoints) {
                const GroundButton* pad = tile && tile->globals ? tile->globals->myButton.get() : nullptr;
                // The last matching pad wins, and a door found this way replaces the one set in
                // the field; with no match the field keeps its value.
                if (pad && pad->buttonDoor && pad->buttonDoor->myDoor) door = pad->buttonDoor->myDoor;
            }
    if (Reached() == atCheckpoint) QueueAfter(doorMessage.get(), kDoorDelay);
}

void TutorialDoor::Update() {
    if (Reached() != atCheckpoint || !doorMessage) return;
    const PlayerManager* party = PlayerManager::Instance();
    // During play the message waits for door input mode, while a restart at this checkpoint has
    // already queued it in Start.
    if (party && party->inputMode == PlayerManager::InputModes::door) Queue(doorMessage.get());
    if (door && door->HasRotatedPieces()) Dismiss(doorMessage.get());
}

}  // namespace trio
