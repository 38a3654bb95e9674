/*
 * Turns a level's checked mechanism blueprints into game objects and components under one root.
 * BuildMoveables comes first: it makes an object per moveable and records which object and which
 * moveable carry a tile, which ParentOf and CarrierOf then answer. Finish comes once tiles and
 * walls can be looked up: it gives sinking walls their animators, wires blockers, actions and
 * partners into the moveables, then builds levers and water wheels. That order matters, because
 * partners are found among the moveables already built and switches find wall animators that
 * Finish has stored. HideStartHidden switches off what starts out of sight.
 */
#include "content/MechanismBuilder.h"

#include <algorithm>

#include "board/Waypoint.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "interface/UIMessage.h"
#include "interface/WaitAndWoo.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/Lever.h"
#include "mechanisms/Moveable.h"
#include "mechanisms/SinkingWall.h"
#include "mechanisms/WaterSpinner.h"
#include "services/ColorManager.h"
#include "services/TurnOnObjects.h"

namespace trio {

namespace {

// Where a weighted platform's ropes hang from its platform, and how high its frame stands.
constexpr float kRopeApart = 0.42f;
// The ropes and the spreader's foot both start at this height above the platform's origin, so
// changing it moves them together.
constexpr float kFrameHeight = 1;
// The spreader that keeps its ropes apart rides them this far up, from the
// frame to the pulley.
constexpr float kSpreaderAt = 0.5f;
// How far ahead of a sled a boarding character looks.
constexpr float kLookAhead = 2;
// The stream falling on a water wheel: from this high above its axle to this far below.
constexpr float kStreamTop = 2.2f;
// Negative because heights are local to the wheel's object, whose origin is the axle: the stream
// is 2.2 + 0.9 = 3.1 tall.
constexpr float kStreamBottom = -0.9f;

// Both curves run from (0, 0) to (1, 1), so a move starts and ends alike with either; the choice
// changes just the progress in between.
AnimationCurve CurveOf(MoveCurve curve) {
    return curve == MoveCurve::Linear ? AnimationCurve::Linear(0, 0, 1, 1)
                                      : AnimationCurve::EaseInOut(0, 0, 1, 1);
}

MoveableSpinner::Axis AxisOf(SpinAxis axis) {
    switch (axis) {
        case SpinAxis::x:
            return MoveableSpinner::Axis::x;
        case SpinAxis::y:
            return MoveableSpinner::Axis::y;
        // z leaves the switch for the return below it, so there is a result on every path. An axis
        // added to SpinAxis without a case of its own would also come out as z.
        case SpinAxis::z:
            break;
    }
    return MoveableSpinner::Axis::z;
}

// The option of a tile that its own kind made (ladder options come first).
Waypoint* MainOption(WaypointGlobals* tile) {
    // Accepting null lets Wire pass on a tile that an action doesn't name, or that isn't found,
    // without a check of its own.
    if (!tile) return nullptr;
    std::vector<Waypoint*> options = tile->gameObject().GetComponents<Waypoint>();
    // The last option is the tile's own: with two ladder options in front of it, that is the
    // third. A new kind of option has to be added before the tile's own one, or link changes would
    // reach the wrong option.
    return options.empty() ? nullptr : options.back();
}

// The origin from which a slider's, weighted platform's or sled's positions are measured: where
// the first tile in its list is written. Reordering that list therefore shifts the stops or track
// of the whole moveable. With no tiles, or a first tile the level doesn't have, it is the world's
// origin.
glm::vec3 PivotOf(const LevelBlueprint& level, const MoveableBlueprint& blueprint) {
    const TileBlueprint* first = blueprint.tiles.empty() ? nullptr : level.FindTile(blueprint.tiles.front());
    return first ? first->at : glm::vec3(0);
}

// The position is a world one, so callers add the pivot themselves. Stops belong in a container
// beside the platform, not under it, or they would travel along with the platform that is moving
// towards them.
MoveableTarget& Stop(GameObject& container, size_t index, const glm::vec3& at, bool hitsWall) {
    GameObject& marker = GameObject::Create("Stop " + std::to_string(index), &container);
    marker.SetPosition(at);
    MoveableTarget& stop = marker.AddComponent<MoveableTarget>();
    stop.hitsWall = hitsWall;
    return stop;
}

// The moveables that a button drives: they take its character's colours.
std::vector<std::string> ButtonDriven(const LevelBlueprint& level) {
    // An id is listed once per control that names it, so duplicates can occur; they do no harm as
    // BuildMoveables just asks whether an id is present. Controls that drive a wall alone have no
    // moveable id and are left out.
    std::vector<std::string> ids;
    for (const ButtonBlueprint& button : level.buttons)
        for (const ButtonControlBlueprint& control : button.controlledByMe)
            if (!control.moveable.empty()) ids.push_back(control.moveable);
    return ids;
}

}  // namespace

MechanismBuilder::MechanismBuilder(const LevelBlueprint& level, GameObject& root)
    : level_(level), root_(root) {}

// Moveables.

void MechanismBuilder::BuildMoveables() {
    // Gathered once before the loop, so the buttons aren't walked again for each moveable.
    const std::vector<std::string> driven = ButtonDriven(level_);
    for (const MoveableBlueprint& blueprint : level_.mechanisms.moveables) {
        GameObject& object = GameObject::Create(blueprint.id, &root_);
        // Each builder must add its own kind of Moveable to the object, since the component is
        // fetched and used without a null check right after the switch.
        switch (blueprint.kind) {
            case MoveableKind::Slider:
                BuildSlider(blueprint, object);
                break;
            case MoveableKind::Spinner:
                BuildSpinner(blueprint, object);
                break;
            case MoveableKind::WeightedPlatform:
                BuildWeighted(blueprint, object);
                break;
            case MoveableKind::Sled:
                BuildSled(blueprint, object);
                break;
        }
        Moveable& moveable = *object.GetComponent<Moveable>();
        // These settings are common to the kinds and are written after the kind's builder has run,
        // so a value that a builder gave one of these fields would be lost here. Settings of a
        // single kind, such as a slider's stops, belong in its builder.
        moveable.lerpAdjuster = CurveOf(blueprint.curve);
        moveable.moveSpeed = blueprint.moveSpeed;
        moveable.blockersUpTime = blueprint.blockersUpTime;
        moveable.blockersDownTime = blueprint.blockersDownTime;
        moveable.autoMove = blueprint.autoMove;
        moveable.autoMoveInterval = blueprint.autoMoveInterval;
        moveable.pingPong = blueprint.pingPong;
        moveable.audioClip = blueprint.audioClip;
        moveable.audioUsesButtonSwitch = blueprint.audioUsesButtonSwitch;
        moveable.triggersEnvAudio = blueprint.triggersEnvAudio;
        moveable.triggersEnvSimpleAudio = blueprint.triggersEnvSimpleAudio;
        moveable.triggersCamShake = blueprint.triggersCamShake;
        moveable.triggersCamImpact = blueprint.triggersCamImpact;
        if (std::find(driven.begin(), driven.end(), blueprint.id) != driven.end()) {
            auto* slider = dynamic_cast<MoveableSlider*>(&moveable);
            auto* spinner = dynamic_cast<MoveableSpinner*>(&moveable);
            // The trim goes on the part that moves: a slider's platform or a spinner's Spin.
            // Weighted platforms and sleds give null here and get no trim, even when a button
            // names them.
            GameObject* part = slider ? slider->platform.get() : spinner ? spinner->spin.get() : nullptr;
            if (part) AddTrim(moveable, *part);
        }
        // Keeps a pointer into the level's list of moveables, which Wire reads later, so that list
        // must not grow or be reordered between BuildMoveables and Finish.
        moveables_[blueprint.id] = {&blueprint, &moveable};
    }
}

// Records the parent and the carrier for tiles that ride one common part. The Moveable is looked
// up from the part towards its ancestors, so the builder must have added the component to the
// moveable's object before calling this.
void MechanismBuilder::Carry(const MoveableBlueprint& blueprint, GameObject& parent) {
    Moveable* moveable = parent.GetComponentInParent<Moveable>();
    for (const std::string& tile : blueprint.tiles) {
        parents_[tile] = &parent;
        carriers_[tile] = moveable;
    }
}

// The trim is a child of the moving part and so travels with it. The moveable gets the painter in
// its list, which is how it can reach it to change colours.
void MechanismBuilder::AddTrim(Moveable& moveable, GameObject& part) const {
    GameObject& trim = GameObject::Create("Trim", &part);
    ChangeVertexColors& painter = trim.AddComponent<ChangeVertexColors>();
    painter.applySimpleMaterial = false;
    moveable.changeVertexColors.emplace_back(&painter);
}

// The slider's platform stands on its starting stop; its stops are moves from there.
void MechanismBuilder::BuildSlider(const MoveableBlueprint& blueprint, GameObject& object) {
    const glm::vec3 pivot = PivotOf(level_, blueprint);
    object.SetPosition(pivot);
    MoveableSlider& slider = object.AddComponent<MoveableSlider>();
    GameObject& stops = GameObject::Create("Stops", &object);
    // Stops keep the blueprint's order, because startingPosition is an index into them. With the
    // first tile at (3, 0, 5), a stop written as (0, 0, 2) stands at (3, 0, 7).
    for (size_t i = 0; i < blueprint.stops.size(); ++i)
        slider.myTargets.emplace_back(
            &Stop(stops, i, pivot + blueprint.stops[i].at, blueprint.stops[i].hitsWall));
    GameObject& platform = GameObject::Create("Platform", &object);
    slider.targetContainer = &stops;
    slider.platform = &platform;
    slider.startingPosition = blueprint.startingPosition;
    // Its home is where it starts; a button's offset at the start adds the starting stop itself.
    slider.startMoveablePosition = blueprint.startingPosition;
    if (blueprint.beam) {
        // The beam's start hangs under the platform and moves with it, half a unit up. Its end
        // hangs under the slider's object instead, at a world position, so the platform's moves
        // don't drag it along.
        GameObject& beam = GameObject::Create("Beam", &platform);
        beam.SetLocalPosition({0, 0.5f, 0});
        GameObject& end = GameObject::Create("BeamEnd", &object);
        end.SetPosition(blueprint.beamTo);
        ParticleSystem& dust = beam.AddComponent<ParticleSystem>();
        dust.shape.type = ParticleShapeType::Line;
        dust.shape.position = {0, 0, -0.5f};
        dust.startLifetime = 1.2f;
        dust.startSpeed = 0.15f;
        dust.startSize = 0.05f;
        dust.directionRandomness = 1;
        slider.laserStart = &beam;
        slider.laserLookAt = &end;
        slider.laserDust = &dust;
    }
    Carry(blueprint, platform);
}

// The spinner turns its Spin part about its centre; on a wheel (about x or z)
// each tile rides an upright platform of its own.
void MechanismBuilder::BuildSpinner(const MoveableBlueprint& blueprint, GameObject& object) {
    // The object stands on the centre rather than on a tile, so that the Spin part created under
    // it has its origin there and turns in place.
    object.SetPosition(blueprint.center);
    MoveableSpinner& spinner = object.AddComponent<MoveableSpinner>();
    spinner.rotationAxis = AxisOf(blueprint.axis);
    spinner.rotationIncrement = blueprint.rotationIncrement;
    spinner.startMoveablePosition = blueprint.startMoveablePosition;
    GameObject& spin = GameObject::Create("Spin", &object);
    spinner.spin = &spin;
    // A turn about the vertical leaves tiles level, so they can share the Spin part. About x or z
    // that would tip them over, hence the separate uprights below.
    if (blueprint.axis == SpinAxis::y) {
        Carry(blueprint, spin);
        return;
    }
    for (size_t i = 0; i < blueprint.tiles.size(); ++i) {
        const TileBlueprint* tile = level_.FindTile(blueprint.tiles[i]);
        GameObject& upright = GameObject::Create("Platform " + std::to_string(i), &spin);
        // Placed on its tile in world space, so the tile starts where it is written and is carried
        // round the centre from there. The index in the name follows the order of the tile list.
        if (tile) upright.SetPosition(tile->at);
        spinner.platforms.emplace_back(&upright.AddComponent<SpinnerPlatform>());
        // Entered by hand rather than through Carry, which would give the tiles one common parent.
        // The carrier is still the spinner itself.
        parents_[blueprint.tiles[i]] = &upright;
        carriers_[blueprint.tiles[i]] = &spinner;
    }
}

// The weighted platform's stops lie drop / 2 apart below the top; it starts
// on startingPosition, where its tiles are written.
void MechanismBuilder::BuildWeighted(const MoveableBlueprint& blueprint, GameObject& object) {
    const glm::vec3 pivot = PivotOf(level_, blueprint);
    object.SetPosition(pivot);
    MoveableWeightedPlatform& weighted = object.AddComponent<MoveableWeightedPlatform>();
    weighted.startingPosition = blueprint.startingPosition;
    GameObject& stops = GameObject::Create("Stops", &object);
    // Three stops span the drop, so neighbours are half of it apart: a drop of 2 gives a step of
    // 1.
    const float step = blueprint.drop * 0.5f;
    for (int i = 0; i < 3; ++i) {
        // Stop 0 is the top and stop 2 the bottom. With a step of 1 and startingPosition 1, the
        // stops lie at +1, 0 and -1 from the pivot; with startingPosition 0, at 0, -1 and -2. The
        // starting stop thus falls on the pivot, where the tiles are written.
        const glm::vec3 at =
            pivot + glm::vec3(0, step * static_cast<float>(blueprint.startingPosition - i), 0);
        weighted.myTargets.emplace_back(&Stop(stops, static_cast<size_t>(i), at, true));
    }
    GameObject& platform = GameObject::Create("Platform", &object);
    weighted.platform = &platform;
    GameObject& anchor = GameObject::Create("RopeAnchor", &object);
    // Measured from the top stop, not from the start. With drop 2, ropeHeight 2 and a start at the
    // bottom, the top is 2 above the pivot and the anchor 4. This needs the stops to be made
    // already.
    anchor.SetPosition(weighted.myTargets.front()->gameObject().position() +
                       glm::vec3(0, blueprint.ropeHeight, 0));
    weighted.ropeHeight = &anchor;
    // Each rope runs up (its forward axis) from the top of the platform's frame.
    for (float side : {-kRopeApart, kRopeApart}) {
        // The ropes are children of the platform, so their feet ride with it, 0.42 to either side
        // and 0.84 apart.
        GameObject& rope = GameObject::Create(side < 0 ? "Rope 0" : "Rope 1", &platform);
        rope.SetLocalPositionAndRotation({side, kFrameHeight, 0}, math::Euler({-90, 0, 0}));
        weighted.ropeGeo.emplace_back(&rope);
    }
    GameObject& ropeFoot = GameObject::Create("RopeFoot", &platform);
    ropeFoot.SetLocalPosition({0, kFrameHeight, 0});
    // It hangs between a foot that moves and an anchor that doesn't, so it has to be outside the
    // platform. Halfway, it shifts half as far as the platform: with heights taken from the top
    // stop and a ropeHeight of 2, it goes from 1.5 to 0.5 as the platform sinks by 2.
    BlendBetween& spreader = GameObject::Create("Spreader", &object).AddComponent<BlendBetween>();
    spreader.transformA = &ropeFoot;
    spreader.transformB = &anchor;
    spreader.blend = kSpreaderAt;
    for (size_t i = 0; i < blueprint.gears.size(); ++i) {
        const GearBlueprint& design = blueprint.gears[i];
        GameObject& holder = GameObject::Create("Gear " + std::to_string(i), &object);
        // The holder takes the world position and yaw, leaving the Spin part beneath it free to
        // turn without disturbing them.
        holder.SetPositionAndRotation(design.at, math::Euler({0, design.yaw, 0}));
        GameObject::Create("Spin", &holder);
        Gear& gear = holder.AddComponent<Gear>();
        gear.rotationIncrement = design.rotationIncrement;
        gear.reverse = design.reverse;
        weighted.gears.emplace_back(&gear);
    }
    Carry(blueprint, platform);
}

// The sled carries its tile along the track; its body turns along it.
void MechanismBuilder::BuildSled(const MoveableBlueprint& blueprint, GameObject& object) {
    const glm::vec3 pivot = PivotOf(level_, blueprint);
    object.SetPosition(pivot);
    MoveableSled& sled = object.AddComponent<MoveableSled>();
    sled.voiceClip = blueprint.voiceClip;
    Animator& animator = object.AddComponent<Animator>();
    animator.controller = "Sled";
    sled.animator = &animator;
    GameObject& rider = GameObject::Create("Sled", &object);
    GameObject& body = GameObject::Create("Body", &rider);
    SledTrack& track = object.AddComponent<SledTrack>();
    track.rider = &rider;
    track.body = &body;
    // The sled's own place is the first point, so the blueprint's track lists just what follows
    // it.
    track.track.push_back(pivot);
    // Points are moves from the pivot, not from the point before. From (1, 0, 1), the moves (0, 0,
    // 1) and (0, 0, 2) give (1, 0, 2) and (1, 0, 3).
    for (const glm::vec3& point : blueprint.track) track.track.push_back(pivot + point);
    // HeadingAt reads the track, so the points must be in by now. A heading of zero length gives
    // no direction to look in, so the body then faces along z.
    body.SetRotation(math::LookRotation(
        glm::dot(track.HeadingAt(0), track.HeadingAt(0)) > 0 ? track.HeadingAt(0) : glm::vec3(0, 0, 1)));
    GameObject& look = GameObject::Create("LookTarget", &object);
    // Under the sled's object and not its rider, so it stays ahead of the boarding place when the
    // ride begins.
    look.SetPosition(pivot + track.HeadingAt(0) * kLookAhead);
    sled.lookTarget = &look;
    // The tile rides the rider, not the body inside it, so the body's turns along the track don't
    // turn the tile.
    Carry(blueprint, rider);
}

// Null means that no moveable carries the tile. For a tile on a wheel this is its upright, while
// CarrierOf gives the spinner.
GameObject* MechanismBuilder::ParentOf(const std::string& tile) const {
    auto it = parents_.find(tile);
    return it == parents_.end() ? nullptr : it->second;
}

Moveable* MechanismBuilder::CarrierOf(const std::string& tile) const {
    auto it = carriers_.find(tile);
    return it == carriers_.end() ? nullptr : it->second;
}

Moveable* MechanismBuilder::MoveableNamed(const std::string& id) const {
    auto it = moveables_.find(id);
    return it == moveables_.end() ? nullptr : it->second.moveable;
}

// The entries are made at the start of Finish; before that, or for a wall that no animation sinks,
// the answer is null.
Animator* MechanismBuilder::WallAnimator(const std::string& id) const {
    auto it = walls_.find(id);
    return it == walls_.end() ? nullptr : it->second;
}

// Once the rest stands.

void MechanismBuilder::Finish(const MechanismLookup& lookup) {
    // This loop has to come before the levers: AddTargets copies the animator pointer it finds at
    // that moment and would store null for a wall not yet entered.
    for (const std::string& id : level_.mechanisms.sinking) {
        GameObject* wall = lookup.wall(id);
        if (!wall) continue;
        Animator& animator = wall->AddComponent<Animator>();
        animator.controller = "Mechanism";
        SinkingWall& sinking = wall->AddComponent<SinkingWall>();
        sinking.animator = &animator;
        sinking.blocker = wall->GetComponent<Collider>();
        walls_[id] = &animator;
    }
    for (const auto& [id, built] : moveables_) Wire(built, lookup);
    BuildLevers(lookup);
    BuildWaterWheels();
}

// Fills in what refers to other objects and so couldn't be set while the moveables were being
// made. Walls that the lookup doesn't find are left out of the blockers.
void MechanismBuilder::Wire(const Built& built, const MechanismLookup& lookup) {
    const MoveableBlueprint& blueprint = *built.blueprint;
    Moveable& moveable = *built.moveable;
    for (const std::string& id : blueprint.blockers)
        if (GameObject* wall = lookup.wall(id)) moveable.blockers.emplace_back(wall);
    const auto actions = [&](const std::vector<MoveableActionBlueprint>& from,
                             std::vector<MoveableAction>& to) {
        for (const MoveableActionBlueprint& design : from) {
            // The reference is good until the next entry is added, which may move the list, so an
            // action is filled completely within its own turn of the loop.
            MoveableAction& action = to.emplace_back();
            action.waypoint = MainOption(design.tile.empty() ? nullptr : lookup.tile(design.tile));
            action.linkWaypoint = MainOption(design.linkTo.empty() ? nullptr : lookup.tile(design.linkTo));
            action.linkActive = design.linkActive;
            action.offMeshLink = design.offMeshLink;
            if (!design.object.empty()) action.switchObject = lookup.wall(design.object);
            // Whether a wall is to be switched is kept apart from which way: an entry naming a
            // wall with activeState false gives true here and false below, while an entry that
            // just changes a link gives false here.
            action.turnOnOrOff = !design.object.empty();
            action.activeState = design.activeState;
        }
    };
    actions(blueprint.startActions, moveable.StartActions);
    actions(blueprint.inMotionActions, moveable.InMotionActions);
    actions(blueprint.endActions, moveable.EndActions);
    if (auto* weighted = dynamic_cast<MoveableWeightedPlatform*>(&moveable)) {
        // The map holds a pair both ways, so each platform sets just its own pointer: A finds B,
        // and B finds A on its own turn. As the moveables all exist by now, their order in the
        // level doesn't matter.
        auto partner = level_.mechanisms.partners.find(blueprint.id);
        if (partner != level_.mechanisms.partners.end())
            weighted->weightedPlatformPartner =
                dynamic_cast<MoveableWeightedPlatform*>(MoveableNamed(partner->second));
        if (!blueprint.woo.empty()) AddWoo(blueprint, moveable.gameObject(), lookup);
    }
}

// How long a weighted platform's chat line stays once typed.
constexpr float kWooShown = 2.5f;

// The weighted platform's chat line, on an object of its own beside the
// platform, watching the platform's tile; its rider says it.
void MechanismBuilder::AddWoo(const MoveableBlueprint& blueprint, GameObject& object,
                              const MechanismLookup& lookup) {
    GameObject& line = GameObject::Create("Woo", &object);
    UIMessage& message = line.AddComponent<UIMessage>();
    message.messageType = UIMessage::MessageTypes::Chat;
    message.messageKey = blueprint.woo;
    // A cry on the way down: play goes on under it, and it goes by itself.
    message.canMovePlayersWhileActive = true;
    message.dismissAfterTime = true;
    message.dismissDelay = kWooShown;
    WaitAndWoo& woo = line.AddComponent<WaitAndWoo>();
    woo.uiMessage = &message;
    // Watches the first tile of the list, the same one the platform's pivot is taken from.
    if (!blueprint.tiles.empty()) woo.weightedPlatform = lookup.tile(blueprint.tiles.front());
}

// Levers.

void MechanismBuilder::BuildLevers(const MechanismLookup& lookup) {
    for (const LeverBlueprint& blueprint : level_.mechanisms.levers) {
        WaypointGlobals* tile = lookup.tile(blueprint.tile);
        // The Lever component must already be on the tile; it isn't created here. A lever whose
        // tile or component isn't found is skipped whole, its switches included.
        Lever* lever = tile ? tile->gameObject().GetComponent<Lever>() : nullptr;
        if (!lever) continue;
        GameObject& object = tile->gameObject();
        Animator& animator = object.AddComponent<Animator>();
        animator.controller = "Lever";
        lever->activatedAnimator = &animator;
        // The lever's body, where it stands on its tile: switched off while it
        // is pulled. It lies on the default layer, which no search or tap casts at.
        GameObject& handle = GameObject::Create("LeverBody", &object);
        handle.SetLayer(0);
        CapsuleCollider& body = handle.AddComponent<CapsuleCollider>();
        // The centre is at half the height, 0.7 / 2 = 0.35, so the capsule stands on the tile's
        // origin instead of reaching below it. The z offset puts it off the tile's middle.
        body.center = {0, 0.35f, 0.25f};
        body.radius = 0.15f;
        body.height = 0.7f;
        lever->capCol = &body;
        lever->soundEffect = blueprint.soundEffect;
        lever->myCheckpoint = lookup.checkpoint(blueprint.checkpoint);
        // The switches hang under the root and not under the lever's tile, so hiding or moving the
        // tile doesn't hide or move them.
        GameObject& controls = GameObject::Create("Lever " + blueprint.tile, &root_);
        for (size_t i = 0; i < blueprint.controls.size(); ++i) {
            LeverControlled& controlled =
                lookup.makeSwitch(blueprint.controls[i], controls, "Controls " + std::to_string(i));
            // The link is made both ways: the switch knows its lever, and the lever keeps its
            // switches in the blueprint's order.
            controlled.myLever = lever;
            lever->leverControlled.emplace_back(&controlled);
        }
    }
}

// Appends the objects and animations of a switch to its component. The ladders, portals and
// enableDelay of the same blueprint are not handled here.
void MechanismBuilder::AddTargets(LeverControlled& controlled, const SwitchBlueprint& targets,
                                  const MechanismLookup& lookup) const {
    for (const std::string& id : targets.objects) {
        // An id is tried as a tile first and as a wall second, in the same order as in
        // HideStartHidden, so what was hidden is also what gets shown. An id that is neither is
        // passed over.
        if (WaypointGlobals* tile = lookup.tile(id))
            controlled.enableObjects.emplace_back(&tile->gameObject());
        else if (GameObject* wall = lookup.wall(id))
            controlled.enableObjects.emplace_back(wall);
    }
    for (const AnimationBlueprint& animation : targets.animations) {
        ControlledAnimator& entry = controlled.controlledAnimators.emplace_back();
        entry.animator = WallAnimator(animation.wall);
        entry.delay = animation.delay;
        entry.soundEffect = animation.soundEffect;
    }
}

void MechanismBuilder::HideStartHidden(const MechanismLookup& lookup) const {
    for (const std::string& id : level_.mechanisms.appearing) {
        if (WaypointGlobals* tile = lookup.tile(id))
            tile->gameObject().SetActive(false);
        else if (GameObject* wall = lookup.wall(id))
            wall->SetActive(false);
    }
    // Walls can also be written as inactive without a lever or event that shows them. One without
    // an id can't be looked up, so it is left as it is.
    for (const BlockerBlueprint& wall : level_.blockers)
        if (!wall.active && !wall.id.empty())
            if (GameObject* object = lookup.wall(wall.id)) object->SetActive(false);
}

// Water wheels: the wheel turns about its axle (local z), the stream falls on its rim.
void MechanismBuilder::BuildWaterWheels() {
    for (size_t i = 0; i < level_.mechanisms.waterWheels.size(); ++i) {
        const WaterWheelBlueprint& design = level_.mechanisms.waterWheels[i];
        GameObject& object = GameObject::Create("WaterWheel" + std::to_string(i), &root_);
        object.SetPositionAndRotation(design.at, math::Euler({0, design.yaw, 0}));
        // The wheel and the stream are siblings, so turning the wheel doesn't swing the stream
        // round with it.
        GameObject& wheel = GameObject::Create("Wheel", &object);
        GameObject& stream = GameObject::Create("Stream", &object);
        LineRenderer& line = stream.AddComponent<LineRenderer>();
        // The points below are local, so the stream follows the object's position and yaw.
        line.useWorldSpace = false;
        line.startWidth = 0.22f;
        line.endWidth = 0.32f;
        // From top to bottom the stream drifts outwards, from 0.55 to 0.75 beside the axle, as it
        // widens from 0.22 to 0.32. With z at 0 it stays in the plane the wheel turns in.
        line.SetPositions({{0.55f, kStreamTop, 0}, {0.6f, 0.9f, 0}, {0.75f, kStreamBottom, 0}});
        WaterSpinner& spinner = object.AddComponent<WaterSpinner>();
        spinner.spinTransform = &wheel;
        spinner.lineRenderer = &line;
        spinner.spin = design.spin;
        spinner.spinMultiplier = design.spinMultiplier;
        spinner.updateTransparency = design.updateTransparency;
        spinner.transparency0_Time = design.transparency0_Time;
        spinner.transparency0_Alpha = design.transparency0_Alpha;
        spinner.transparency1_Time = design.transparency1_Time;
        spinner.transparency1_Alpha = design.transparency1_Alpha;
        spinner.transparency2_Time = design.transparency2_Time;
        spinner.transparency2_Alpha = design.transparency2_Alpha;
        spinner.startColor = design.startColor;
        spinner.endColor = design.endColor;
    }
}

}  // namespace trio
