/*
 * Runs the door puzzle that ends a level, from the opening sequence to the fade towards the next
 * level. Door holds the state: OpenDoor makes it Active, then Update waits until the stone pieces
 * are full and starts UnlockDoor. While the door is Active, a DoorPiece first advances its turn,
 * then lets its channels search through full channels for a stone, along links that DoorConnector
 * gathers from trigger overlaps. Door and pieces sleep when they have nothing to do, and
 * SwitchState wakes them. DoorPiece::Start has to number the connectors before their overlaps can
 * be recorded.
 */
#include "mechanisms/Door.h"

#include <algorithm>

#include "board/LevelView.h"
#include "board/Player.h"
#include "board/PlayerAppearance.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "mechanisms/Checkpoint.h"
#include "services/AudioManager.h"
#include "services/ColorManager.h"

namespace trio {

namespace {

using InputModes = PlayerManager::InputModes;

// A further press during a turn adds this much to the time still left.
constexpr float kTurnTime = 0.4f;
// The cap on the time that presses during one turn can build up.
constexpr float kLongestTurn = 1.5f;
// A channel fills or drains in this time, so power needs about 0.5 s to pass five channels in a
// row.
constexpr float kFillTime = 0.1f;
// No statistic is recorded this soon after loading (a level resumed at the door).
constexpr float kRecordAfter = 1.0f;

// The waits of the opening: the lock shows, the characters turn to it one
// after another, the camera sets off, the shell opens, the pads go dark.
constexpr float kOpenFirst = 0.2f;
constexpr float kOpenBeforeCharacters = 0.1f;
constexpr float kCharacterInterval = 0.1f;
constexpr float kHighlightFade = 0.3f;
constexpr float kCameraHead = 0.25f;
constexpr float kShellOpening = 5.5f;
constexpr float kPadsGoDark = 1.0f;
// The waits of the unlocking: the lock's glow, then the celebration.
constexpr float kUnlockGlow = 0.7f;
constexpr float kCelebration = 1.3f;
constexpr float kZoomRelease = 0.5f;

// Falls back to white when the number has no colour profile.
Color PrimaryOf(int number) {
    const PlayerColors::ColorProfile* profile = ColorManager::ProfileOf(number);
    return profile ? profile->primary : Color::White();
}

// Null when there is no party, so callers test the result.
Player* Character(int number) {
    PlayerManager* party = PlayerManager::Instance();
    return party ? party->GetPlayer(number) : nullptr;
}

void SetEndingLayer(int ending) {
    if (AudioManager* audio = AudioManager::Instance()) audio->SetEndingLayer(ending);
}

void SetInputMode(InputModes mode) {
    if (PlayerManager* party = PlayerManager::Instance()) party->SwitchInputMode(mode);
}

// A best value is replaced when none is stored yet (0 or less) or the new one is better.
template <class T>
void Best(std::vector<T>& list, size_t index, T value) {
    // Fills the gap with zeros, which count as not stored: index 2 in an empty list gives three
    // entries. The reference is taken afterwards because resizing can move the storage. A stored
    // 12 then gives way to 9 but not to 15.
    if (list.size() <= index) list.resize(index + 1, T{});
    T& stored = list[index];
    if (stored <= 0 || stored > value) stored = value;
}

}  // namespace

// The door.

void Door::Describe(Fields& f) {
    // powerSources, camscript and stateFollowers are left out: Start sets the first two, and
    // sleepers add themselves to the last.
    f("doorState", doorState);
    f("unlitColor", unlitColor);
    f("litColor", litColor);
    f("gemColor", gemColor);
    f("innerDoor", innerDoor);
    f("outerDoor", outerDoor);
    f("doorPieces", doorPieces);
    f("powerCount", powerCount);
    f("doorAnim", doorAnim);
    f("doorOpenSound", doorOpenSound);
    f("doorUnlockSound", doorUnlockSound);
    f("celebratorySound", celebratorySound);
    f("timeToSolve", timeToSolve);
    f("movesToSolve", movesToSolve);
}

void Door::Start() {
    if (!doorAnim) doorAnim = gameObject().GetComponent<Animator>();
    if (Animator* anim = doorAnim.get()) {
        anim->AddEventHandler("Shake", *this, &Door::Shake);
        anim->AddEventHandler("Impact", *this, &Door::Impact);
    }
    // Gives null when there is no rig or when the rig is not a Component.
    camscript = dynamic_cast<Component*>(LevelCamera::Current());

    GameManager* game = GameManager::Instance();
    CheckpointManager* checkpoints = CheckpointManager::Instance();
    // With four checkpoints, CurrentCheckpoint 4 means resumed at the door; it is the value
    // OpenDoor's increment makes out of 3. The list must not be empty, or 0 == 0 would pass for a
    // resumed level.
    const bool resumedAtDoor = game && checkpoints && !checkpoints->checkpoints.empty() &&
                               game->CurrentCheckpoint == static_cast<int>(checkpoints->checkpoints.size());
    if (resumedAtDoor) {
        if (doorAnim) {
            doorAnim->SetBool("Open", true);
            doorAnim->Play("Opened");
        }
        if (innerDoor) innerDoor->SetActive(true);
        SwitchState(DoorStates::Active);
    } else {
        SwitchState(DoorStates::Passive);
    }

    // Cleared first so that a second Start does not list a piece twice. The piece's powerSource is
    // a setting that its own Start leaves alone, so it makes no difference here which Start runs
    // first.
    powerSources.clear();
    for (const Ref<DoorPiece>& piece : doorPieces)
        if (piece && piece->powerSource) powerSources.push_back(piece);
    powerCount = static_cast<int>(powerSources.size());
}

// Sleeping is the normal rest of a door that is not Active; SwitchState wakes it for the next
// state.
void Door::Update() {
    if (doorState != DoorStates::Active) {
        Sleep();
        return;
    }
    GameManager* game = GameManager::Instance();
    if (!game || !game->Pause()) timeToSolve += Time::deltaTime();
    // One stone piece that is not full ends the update. An entry whose piece is gone does not hold
    // the door back.
    for (const Ref<DoorPiece>& piece : powerSources)
        if (piece && !piece->fullPower) return;
    // The state guards against a second start: UnlockDoor sets Solved before its first wait, and
    // Update goes no further unless the door is Active.
    StartSequence(UnlockDoor());
}

// Counted from the call, the characters turn at 0.3, 0.4 and 0.5 s, the camera leaves at 0.5 s
// because no wait follows the third character, the shell opens at 0.75 s, the checkpoint completes
// at 6.25 s and taps reach the pieces at 7.25 s.
Sequence Door::OpenDoor() {
    GameManager* game = GameManager::Instance();
    CheckpointManager* checkpoints = CheckpointManager::Instance();
    if (game) ++game->CurrentCheckpoint;
    if (Checkpoint* own = gameObject().GetComponent<Checkpoint>()) own->CheckpointSolved_SaveStats();
    if (Checkpoint* current = checkpoints ? checkpoints->CurrentCheckpoint() : nullptr)
        current->StopTimer = true;
    if (innerDoor) innerDoor->SetActive(true);
    SetEndingLayer(1);
    PlaySoundEffect(doorOpenSound);
    // Active from here on, not from the end of the sequence: the pieces wake and fill behind the
    // opening shell, and timeToSolve already counts.
    SwitchState(DoorStates::Active);
    SetInputMode(InputModes::justBreakables);
    co_await Wait(kOpenFirst);

    co_await Wait(kOpenBeforeCharacters);
    for (int n = 1; n <= 3; ++n) {
        if (Player* character = Character(n)) {
            if (character->anim) character->anim->SetInteger("DoorUnlock", n);
            if (character->playerAppearance)
                character->playerAppearance->ToggleSelectionHighlight(false, kHighlightFade);
        }
        if (n < 3) co_await Wait(kCharacterInterval);
    }

    if (LevelCamera* rig = LevelCamera::Current()) rig->NextPosition();
    co_await Wait(kCameraHead);

    if (doorAnim) doorAnim->SetBool("Open", true);
    co_await Wait(kShellOpening);

    if (Checkpoint* current = checkpoints ? checkpoints->CurrentCheckpoint() : nullptr)
        current->SwitchCheckpointState(Checkpoint::CheckpointStates::complete);
    co_await Wait(kPadsGoDark);

    // A lock without stones has unlocked meanwhile; its input mode stays.
    if (doorState == DoorStates::Active) SetInputMode(InputModes::door);
}

// The statistics are stored before the first wait, the characters celebrate after 0.7 s and the
// fade starts after 2 s.
Sequence Door::UnlockDoor() {
    if (LevelCamera* rig = LevelCamera::Current()) rig->PanZoomRelease(true, kZoomRelease);
    SetEndingLayer(2);
    PlaySoundEffect(doorUnlockSound);
    if (AudioManager* audio = AudioManager::Instance()) audio->MarkSongComplete();
    // Leaving Active stops timeToSolve, so the value stored below is final.
    SwitchState(DoorStates::Solved);
    SetInputMode(InputModes::justBreakables);
    if (doorAnim) doorAnim->SetTrigger("Unlock");

    Checkpoint* own = gameObject().GetComponent<Checkpoint>();
    LevelManager* progress = LevelManager::Instance();
    LevelManager::Level* level = progress ? progress->CurrentLevel() : nullptr;
    if (own && level && Time::timeSinceLevelLoad() > kRecordAfter) {
        // A negative index is raised to 0, since converting it to size_t would give a huge one and
        // Best would try to grow the list to it.
        const size_t stage = static_cast<size_t>(std::max(own->checkpointIndex, 0));
        Best(level->bestTime, stage, timeToSolve);
        Best(level->bestMoveCount, stage, movesToSolve);
        progress->SaveData();
    }
    co_await Wait(kUnlockGlow);

    // A pad that is missing, or has no globals, gives 0.
    for (int i = 0; own && i < 3 && i < static_cast<int>(own->waypoints.size()); ++i) {
        const Waypoint* pad = own->waypoints[static_cast<size_t>(i)].get();
        const int standing = pad && pad->globals ? pad->globals->playerUsing : 0;
        if (Player* character = Character(i + 1); character && character->anim)
            character->anim->SetInteger("DoorSolved", standing);
    }
    PlaySoundEffect(celebratorySound);
    co_await Wait(kCelebration);

    GameManager* game = GameManager::Instance();
    const bool askFirst =
        game && game->gameMode == GameModes::Exhibitor && game->loadedLevel < game->currentMaxExpoLevel;
    LevelPanels* panels = LevelPanels::Current();
    // The two cases differ only in the flag; FadeOut is triggered for both.
    if (Animator* popUp = panels ? panels->PopUpAnimator() : nullptr) {
        popUp->SetBool(askFirst ? "ConfirmNext" : "NextLevel", true);
        popUp->SetTrigger("FadeOut");
    }
    if (Animator* fader = panels ? panels->ScreenFader() : nullptr) fader->SetTrigger("FadeOutSlow");
}

// The state is set before anyone is woken, so that a woken piece reads the new one. The door needs
// its own Wake because Update puts it to sleep outside Active.
void Door::SwitchState(DoorStates state) {
    doorState = state;
    Wake();
    stateFollowers.WakeAll();
}

// Looks the rig up at each event instead of using camscript, and does nothing without one.
void Door::Shake(int strength) {
    if (LevelCamera* rig = LevelCamera::Current()) rig->Shake(strength);
}

void Door::Impact() {
    if (LevelCamera* rig = LevelCamera::Current()) rig->Impact();
}

// Channels and pieces.

void Channel::Describe(Fields& f) {
    // DoorPiece::Start overwrites doorPiece and powerLerp for the channels of the chosen shape.
    f("doorPiece", doorPiece);
    f("primaryFillObjects", primaryFillObjects);
    f("doorConnectors", doorConnectors);
    f("powered", powered);
    f("fullPower", fullPower);
    f("powerSource", powerSource);
    f("currentPower", currentPower);
    f("startPower", startPower);
    f("targetPower", targetPower);
    f("powerLerp", powerLerp);
    f("targetStoneColor", targetStoneColor);
}

// Resolves against the shape the piece has at the time of the call. An index beyond that shape's
// list, such as 2 where there are two channels, gives null, as does the default -1.
Channel* ChannelRef::get() const {
    DoorPiece* owner = piece.get();
    if (!owner || index < 0) return nullptr;
    std::vector<Channel>& list = owner->ChosenPiece().channels;
    return static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

void Piece::Describe(Fields& f) {
    f("mainObject", mainObject);
    f("channels", channels);
}

void DoorPiece::Describe(Fields& f) {
    f("myWaypoint", myWaypoint);
    f("myDoor", myDoor);
    f("piece", piece);
    f("canRotate", canRotate);
    f("powerSource", powerSource);
    f("fullPower", fullPower);
    f("stoneColor", stoneColor);
    f("fillChamber", fillChamber);
    f("emptyPiece", emptyPiece);
    f("cornerPiece", cornerPiece);
    f("straightPiece", straightPiece);
    f("endCapPiece", endCapPiece);
    f("tPiece", tPiece);
    f("mainPowerStoneObjects", mainPowerStoneObjects);
    f("mainPowerStoneCols", mainPowerStoneCols);
    f("accentPowerStoneObjects", accentPowerStoneObjects);
    f("accentPowerStoneCols", accentPowerStoneCols);
    f("rotateCurve", rotateCurve);
    f("translateCurve", translateCurve);
    f("rotateLerp", rotateLerp);
    f("solvedRotation", solvedRotation);
    f("startRotation", startRotation);
    f("vertexLitMaterial", vertexLitMaterial);
    f("rotateObject", rotateObject);
    f("currentLerpRotation", currentLerpRotation);
    f("lerpStartRotation", lerpStartRotation);
    f("lerpTargetRotation", lerpTargetRotation);
}

// A value outside the enum falls through to the empty shape, so there is a record to return in any
// case.
Piece& DoorPiece::ChosenPiece() {
    switch (piece) {
        case Pieces::Straight:
            return straightPiece;
        case Pieces::Corner:
            return cornerPiece;
        case Pieces::EndCap:
            return endCapPiece;
        case Pieces::T:
            return tPiece;
        case Pieces::Empty:
            break;
    }
    return emptyPiece;
}

void DoorPiece::Start() {
    myDoor = gameObject().GetComponentInParent<Door>(true);
    rotateObject = gameObject().GetChild(0);
    if (rotateObject) rotateObject->SetLocalEulerAngles(startRotation);

    channels.clear();
    std::vector<Channel>& chosen = ChosenPiece().channels;
    for (size_t i = 0; i < chosen.size(); ++i) {
        Channel& channel = chosen[i];
        // These pointers lead into the chosen shape's own vector. After Start that vector must not
        // grow or be replaced, and piece must not change, or channels and the connectors'
        // references would no longer agree.
        channels.push_back(&channel);
        channel.doorPiece = this;
        channel.powerLerp = Lerp{};
        channel.powerLerp.lerpTime = kFillTime;
        // The connector keeps piece and index, and this is what makes it count for the connectors
        // it meets.
        for (const Ref<DoorConnector>& connector : channel.doorConnectors)
            if (connector) connector->SetMyChannel({this, static_cast<int>(i)});
    }
    // A piece without a door takes the grey that a new Door has by default.
    const Color unlit = myDoor ? myDoor->unlitColor : Door{}.unlitColor;
    for (size_t i = 0; i < 3 && i < channels.size(); ++i) {
        Channel& channel = *channels[i];
        // fillChamber counts from 1, so 2 picks channels[1]. That channel starts full without a
        // blend, and it is where a successful FindPower ends.
        if (powerSource && static_cast<int>(i) == fillChamber - 1) {
            channel.fullPower = channel.powerSource = true;
            channel.currentPower = channel.startPower = channel.targetPower = 1;
            channel.targetStoneColor = stoneColor;
            UpdateFillColor(channel, PrimaryOf(stoneColor));
        } else {
            channel.fullPower = false;
            UpdateFillColor(channel, unlit);
        }
    }

    rotateLerp = Lerp{};
    rotateLerp.lerpTime = kTurnTime;
    // Turns are worked out from these three, so they start at the angle the object was just given.
    currentLerpRotation = lerpStartRotation = lerpTargetRotation = startRotation;
    if (powerSource) UpdatePowerStoneColors();
}

// The turn goes first: in the update that ends it Rotating() is already false, and the channels
// look for power at once.
void DoorPiece::Update() {
    Turn();
    if (!myDoor || myDoor->doorState != Door::DoorStates::Active || piece == Pieces::Empty) {
        // A turn under way is finished even when the door is not Active, so the piece comes to
        // rest on its target.
        if (rotateLerp.useLerp) return;
        // Joining the list before sleeping is what lets SwitchState wake the piece again.
        if (myDoor) myDoor->stateFollowers.Add(*this);
        Sleep();
        return;
    }
    for (int i = 0; i < static_cast<int>(channels.size()); ++i) UpdateChannel(i);
    if (!powerSource) return;
    UpdatePowerStoneColors();
    // Taken after the loop so that it covers this update's fills. A powered channel stops being
    // full when its piece turns, so a turning stone piece holds the door shut until it has
    // refilled. With no channels at all the result is true.
    fullPower = std::all_of(channels.begin(), channels.end(), [](const Channel* c) { return c->fullPower; });
}

// Blends plain angles, without wrapping at 360, so a target of several quarters is turned through
// in full. The time is capped at lerpTime, which makes the last step use the curve's value at 1.
void DoorPiece::Turn() {
    if (!rotateLerp.useLerp) return;
    rotateLerp.currentLerpTime =
        std::min(rotateLerp.currentLerpTime + Time::deltaTime(), rotateLerp.lerpTime);
    const float elapsed = rotateLerp.lerpTime > 0 ? rotateLerp.currentLerpTime / rotateLerp.lerpTime : 1.0f;
    const float t = math::Clamp01(rotateCurve.Evaluate(elapsed));
    rotateLerp.percent = t;
    currentLerpRotation = lerpStartRotation + (lerpTargetRotation - lerpStartRotation) * t;
    if (rotateObject) rotateObject->SetLocalEulerAngles(currentLerpRotation);
    if (rotateLerp.currentLerpTime >= rotateLerp.lerpTime) rotateLerp.useLerp = false;
}

// A source gained or lost only starts a blend; the code below advances and paints it in the same
// update. powered follows the search at once, but fullPower comes at the end of a fill and goes at
// the start of a drain, so a channel still filling passes nothing on.
void DoorPiece::UpdateChannel(int index) {
    Channel& channel = *channels[static_cast<size_t>(index)];
    const Channel* source = FindPower(index);
    const auto blendTo = [&channel](float target) {
        // Starting from the level reached so far avoids a jump on reversal: power that returns at
        // 0.4 reads 0.7 after 0.05 s, halfway to 1.
        channel.startPower = channel.currentPower;
        channel.targetPower = target;
        channel.powerLerp.currentLerpTime = 0;
        channel.powerLerp.useLerp = true;
    };
    if (source && !channel.powered) {
        channel.powered = true;
        blendTo(1);
        // The colour is chosen when power arrives. A channel that stays powered keeps it, even if
        // another stone becomes the nearest.
        channel.targetStoneColor = source->doorPiece ? source->doorPiece->stoneColor : stoneColor;
    } else if (!source && channel.powered) {
        channel.powered = false;
        channel.fullPower = false;
        blendTo(0);
    }

    Lerp& fill = channel.powerLerp;
    if (fill.useLerp) {
        fill.currentLerpTime = std::min(fill.currentLerpTime + Time::deltaTime(), kFillTime);
        if (fill.currentLerpTime >= kFillTime) {
            fill.useLerp = false;
            // Tells a fill from a drain; blendTo is given just 0 or 1, so the exact comparison
            // holds.
            if (channel.targetPower == 1) channel.fullPower = true;
        }
        channel.currentPower = math::Lerp(channel.startPower, channel.targetPower,
                                          math::Clamp01(fill.currentLerpTime / kFillTime));
    }

    const Color unlit = myDoor ? myDoor->unlitColor : Door{}.unlitColor;
    // A draining channel still has its last stone colour and fades from it to unlit.
    UpdateFillColor(channel, Color::Lerp(unlit, PrimaryOf(channel.targetStoneColor), channel.currentPower));
}

// The first channel need not be full, which is how an empty one finds its source; the later ones
// must be. With a stone's channel A, a full B and an empty C in a row, the search from C queues C,
// B, A and returns A, but gives null while B is still filling. A ring of full channels cut off
// from its stone drains, because only a powerSource channel counts as a result.
Channel* DoorPiece::FindPower(int channelIndex) {
    // A turning piece is cut off both ways: here for its own channels, the stone's included, and
    // below for neighbours that would draw through it.
    if (Rotating() || channelIndex < 0 || channelIndex >= static_cast<int>(channels.size())) return nullptr;
    // The channels before `head` are the visited ones, those after it still
    // queued: a channel anywhere in the list is neither visited nor queued again.
    std::vector<Channel*> queue{channels[static_cast<size_t>(channelIndex)]};
    for (size_t head = 0; head < queue.size(); ++head) {
        Channel* current = queue[head];
        if (current->powerSource) return current;
        for (const Ref<DoorConnector>& connector : current->doorConnectors) {
            if (!connector) continue;
            for (const ChannelRef& next : connector->connected) {
                Channel* other = next.get();
                if (!other || !other->fullPower) continue;
                if (other->doorPiece && other->doorPiece->Rotating()) continue;
                if (std::find(queue.begin(), queue.end(), other) == queue.end()) queue.push_back(other);
            }
        }
    }
    return nullptr;
}

void DoorPiece::UpdateFillColor(Channel& targetChannel, const Color& targetColor) {
    for (const Ref<ChangeVertexColors>& painter : targetChannel.primaryFillObjects)
        if (painter) painter->SetColor(targetColor);
}

void DoorPiece::UpdatePowerStoneColors() {
    const PlayerColors::ColorProfile* profile = ColorManager::ProfileOf(stoneColor);
    // Without a profile the stone keeps the colours it has, unlike a channel, which PrimaryOf
    // would paint white.
    if (!profile) return;
    for (const Ref<ChangeVertexColors>& painter : mainPowerStoneCols)
        if (painter) {
            painter->Player = stoneColor;
            painter->SetColor(profile->primary);
        }
    for (const Ref<ChangeVertexColors>& painter : accentPowerStoneCols)
        if (painter) {
            painter->Player = stoneColor;
            painter->SetColor(profile->accent);
        }
}

// Only sets start, target and time; Turn does the moving from Update. A press during a turn counts
// as a move too.
void DoorPiece::RotatePiece(bool forward) {
    if (!canRotate) return;
    if (myDoor) myDoor->IncrementMoveCounter();

    PlayerManager* party = PlayerManager::Instance();
    const int occupant = myWaypoint && myWaypoint->globals ? myWaypoint->globals->playerUsing : 0;
    if (Player* character = party ? party->GetPlayer(occupant) : nullptr; character && character->anim) {
        // From the idle state the press is picked at random; in another state it is 3.
        const bool idle = character->anim->GetCurrentStateInfo(0).IsName("DoorIdle");
        character->anim->SetInteger("DoorPress", idle ? Random::Range(1, 3) : 3);
    }

    bool playSound = true;
    if (rotateLerp.useLerp) {
        // The time left plus one full turn, worked out before currentLerpTime is reset below. A
        // second press after 0.1 s gives 0.3 + 0.4 = 0.7. Presses in immediate succession give
        // 0.4, 0.8, 1.2 and then 1.6, which is cut to 1.5 and makes no sound.
        const float pending = rotateLerp.lerpTime - rotateLerp.currentLerpTime + kTurnTime;
        playSound = pending < kLongestTurn;
        rotateLerp.lerpTime = std::min(pending, kLongestTurn);
    } else {
        rotateLerp.lerpTime = kTurnTime;
    }
    if (playSound) PlaySoundEffect("event:/SFX/InGame/Stone Rotate");

    // Starts at the angle shown now but adds to the old target: pressed at -30 on the way from 0
    // to -90, the piece goes on from -30 to -180 and still lands on a quarter.
    lerpStartRotation = currentLerpRotation;
    lerpTargetRotation.y += forward ? -90.0f : 90.0f;
    rotateLerp.currentLerpTime = 0;
    rotateLerp.useLerp = true;
    // The piece may be asleep, and then Turn would not run.
    Wake();
}

// Connectors.

void DoorConnector::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(kDoorConnectorTag)) {
        if (Collider* own = gameObject().GetComponent<Collider>()) Physics::IgnoreCollision(*own, other);
        return;
    }
    const DoorConnector* theirs = other.gameObject().GetComponent<DoorConnector>();
    // A connector has no piece until DoorPiece::Start numbers it, and meeting it before that adds
    // no link.
    if (!theirs || !theirs->myChannel.piece) return;
    // Lists a channel once, however many of its connectors are met. The link is one way; the other
    // connector records its own.
    if (std::find(connected.begin(), connected.end(), theirs->myChannel) == connected.end())
        connected.push_back(theirs->myChannel);
}

void DoorConnector::OnTriggerExit(Collider& other) {
    if (!other.CompareTag(kDoorConnectorTag)) return;
    const DoorConnector* theirs = other.gameObject().GetComponent<DoorConnector>();
    if (!theirs) return;
    // Matches by piece and index, and changes nothing when the channel was not listed.
    std::erase(connected, theirs->myChannel);
}

void RegisterDoorComponents() {
    ComponentTypes::Register<Door>("Door");
    ComponentTypes::Register<DoorPiece>("DoorPiece");
    ComponentTypes::Register<DoorConnector>("DoorConnector");
}

}  // namespace trio
