/*
 * Describes the JSON fields of levers, switches, moveables and water wheels, and checks the
 * entries against the level's tiles, links and walls. Read takes moveables, then their pairing,
 * then levers and wheels; entries that pass are copied into the level's mechanisms, the others
 * leave problems behind. Maps from tile or wall to the path of the entry that claimed it are
 * shared by the checks, so a later entry is refused what an earlier one took. The checks of
 * buttons and event actions use the same maps and the accepted moveables, so they belong after
 * Read.
 */
#include "content/MechanismBlueprint.h"

#include <algorithm>
#include <cmath>

#include "content/BlueprintText.h"
#include "content/LevelBlueprint.h"

namespace trio {

namespace {

using TileType = Waypoint::TileType;

using blueprint::kMaxCoordinate;
using blueprint::Point;
using blueprint::Quote;
using blueprint::ValidId;

// Whole units on every axis.
bool Whole(const glm::vec3& v) {
    // The finite test is needed beside the floor test: infinity equals its own floor and would
    // pass as whole.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(v[i]) || std::floor(v[i]) != v[i]) return false;
    return true;
}

// The kinds a key of a moveable entry belongs to; keys left out belong to every kind.
struct KindKey {
    const char* key;
    std::vector<MoveableKind> kinds;
};

const std::vector<KindKey>& KindKeys() {
    using K = MoveableKind;
    static const std::vector<KindKey> keys = {
        {"stops", {K::Slider}},
        {"beamTo", {K::Slider}},
        {"startingPosition", {K::Slider, K::WeightedPlatform}},
        {"center", {K::Spinner}},
        {"axis", {K::Spinner}},
        {"rotationIncrement", {K::Spinner}},
        {"startMoveablePosition", {K::Spinner}},
        {"partner", {K::WeightedPlatform}},
        {"drop", {K::WeightedPlatform}},
        {"ropeHeight", {K::WeightedPlatform}},
        {"gears", {K::WeightedPlatform}},
        {"woo", {K::WeightedPlatform}},
        {"track", {K::Sled}},
        {"voiceClip", {K::Sled}},
        {"autoMove", {K::Slider, K::Spinner}},
        {"autoMoveInterval", {K::Slider, K::Spinner}},
        {"pingPong", {K::Slider, K::Spinner}},
    };
    return keys;
}

std::string KindName(MoveableKind kind) {
    switch (kind) {
        case MoveableKind::Slider:
            return "slider";
        case MoveableKind::Spinner:
            return "spinner";
        case MoveableKind::WeightedPlatform:
            return "weighted platform";
        case MoveableKind::Sled:
            return "sled";
    }
    return {};
}

// Joins the kinds for a message: one gives "a slider", two "a slider or a spinner", three "a
// slider, a spinner or a sled".
std::string KindList(const std::vector<MoveableKind>& kinds) {
    std::string list;
    for (size_t i = 0; i < kinds.size(); ++i)
        list += (i == 0                  ? ""
                 : i + 1 == kinds.size() ? " or "
                                         : ", ") +
                std::string("a ") + KindName(kinds[i]);
    return list;
}

// The sound each kind makes unless the level names another.
void KindSound(MoveableBlueprint& moveable, const Json& raw) {
    // The raw entry is asked, not the record, because a field left at its default looks the same
    // as one the level wrote.
    const bool platform =
        moveable.kind == MoveableKind::Slider || moveable.kind == MoveableKind::WeightedPlatform;
    if (!raw.contains("audioClip")) {
        moveable.audioClip = platform                                 ? "event:/SFX/InGame/Platform Move"
                             : moveable.kind == MoveableKind::Spinner ? "event:/SFX/InGame/Stone Slide"
                                                                      : "";
    }
    // The button switch goes with the platforms' default sound: a slider that names its own clip
    // gets false here unless it also writes this key.
    if (!raw.contains("audioUsesButtonSwitch"))
        moveable.audioUsesButtonSwitch = platform && !raw.contains("audioClip");
}

}  // namespace

// Records.

void AnimationBlueprint::Describe(Fields& f) {
    f("wall", wall).Required("the id of the wall that sinks");
    f("delay", delay).Min(0, "seconds");
    f("soundEffect", soundEffect);
    f("note", note);
}

void SwitchBlueprint::DescribeTargets(Fields& f) {
    f("ladders", ladders);
    f("portals", portals);
    f("objects", objects);
    f("animations", animations);
    f("enableDelay", enableDelay).Min(0, "seconds");
}

void SwitchBlueprint::Describe(Fields& f) {
    DescribeTargets(f);
    f("note", note);
}

void LeverBlueprint::Describe(Fields& f) {
    f("tile", tile).Required();
    f("checkpoint", checkpoint);
    f("soundEffect", soundEffect);
    f("controls", controls);
    f("note", note);
}

// Neither `moveable` nor `wall` is marked required, since either one will do; CheckButton refuses
// a control that has neither.
void ButtonControlBlueprint::Describe(Fields& f) {
    f("moveable", moveable);
    f("moveDirection", moveDirection);
    f("wall", wall);
    f("offsetOnStart", offsetOnStart);
    f("onDelay", onDelay).Min(0, "seconds");
    f("offDelay", offDelay).Min(0, "seconds");
    f("note", note);
}

// Writes the object form even for a stop that was read from the short one, so `hitsWall` is never
// lost.
Json FieldCodec<StopBlueprint>::Write(const StopBlueprint& stop) {
    return {{"at", {stop.at.x, stop.at.y, stop.at.z}}, {"hitsWall", stop.hitsWall}};
}

// Takes both forms: [4, 0, 0] alone leaves `hitsWall` as it was in `out`, {"at": [4, 0, 0],
// "hitsWall": true} sets it. When this returns false, `out` may already be partly filled and
// should not be used.
bool FieldCodec<StopBlueprint>::Read(const Json& v, StopBlueprint& out, std::string& error) {
    static const char* kShape = "expected a stop: [x, y, z], or {\"at\": [x, y, z], \"hitsWall\": false}";
    const Json* at = &v;
    if (v.is_object()) {
        for (const auto& [key, value] : v.items()) {
            if (key == "hitsWall" && value.is_boolean()) {
                out.hitsWall = value.get<bool>();
            } else if (key != "at" && key != "note") {
                error = "unknown field " + Quote(key) + " in a stop (at, hitsWall, note)";
                return false;
            }
        }
        auto it = v.find("at");
        if (it == v.end()) {
            error = "a stop needs \"at\": [x, y, z]";
            return false;
        }
        // Points into `v` rather than copying, so that both forms go through the same check of the
        // three numbers below.
        at = &*it;
    }
    if (!at->is_array() || at->size() != 3) {
        error = kShape;
        return false;
    }
    for (size_t i = 0; i < 3; ++i) {
        if (!(*at)[i].is_number()) {
            error = kShape;
            return false;
        }
        out.at[static_cast<int>(i)] = (*at)[i].get<float>();
    }
    return true;
}

// All of these are optional to the field reader, because a link change and an object change need
// different ones; CheckActions decides which combinations make sense.
void MoveableActionBlueprint::Describe(Fields& f) {
    f("tile", tile);
    f("linkTo", linkTo);
    f("linkActive", linkActive);
    f("offMeshLink", offMeshLink);
    f("object", object);
    f("activeState", activeState);
    f("note", note);
}

void GearBlueprint::Describe(Fields& f) {
    f("at", at).Range(-kMaxCoordinate, kMaxCoordinate);
    f("yaw", yaw);
    f("rotationIncrement", rotationIncrement);
    f("reverse", reverse);
    f("note", note);
}

// The limits given here look at one field alone and hold for any kind. Rules that depend on the
// kind, or on two fields together such as the blockers' up and down times, are checked in
// ReadMoveable.
void MoveableBlueprint::Describe(Fields& f) {
    f("id", id).Required();
    f("kind", kind).Required("Slider, Spinner, WeightedPlatform or Sled");
    f("tiles", tiles);
    f("moveSpeed", moveSpeed).Above(0);
    f("curve", curve);
    f("blockers", blockers);
    f("blockersUpTime", blockersUpTime).Range(0, 1);
    // Below 1: a move's landing actions and the end of its sound come when
    // its progress passes this, and progress ends at 1.
    f("blockersDownTime", blockersDownTime).Between(0, 1);
    f("autoMove", autoMove);
    f("autoMoveInterval", autoMoveInterval).Above(0, "seconds");
    f("pingPong", pingPong);
    f("audioClip", audioClip);
    f("audioUsesButtonSwitch", audioUsesButtonSwitch);
    f("triggersEnvAudio", triggersEnvAudio);
    f("triggersEnvSimpleAudio", triggersEnvSimpleAudio);
    f("triggersCamShake", triggersCamShake).Min(0);
    f("triggersCamImpact", triggersCamImpact);
    f("startMoveablePosition", startMoveablePosition);
    f("startActions", startActions);
    f("inMotionActions", inMotionActions);
    f("endActions", endActions);
    f("stops", stops);
    f("startingPosition", startingPosition);
    f("beamTo", beamTo).Range(-kMaxCoordinate, kMaxCoordinate);
    f("center", center).Range(-kMaxCoordinate, kMaxCoordinate);
    f("axis", axis);
    f("rotationIncrement", rotationIncrement);
    f("partner", partner);
    f("drop", drop).Above(0, "units");
    f("ropeHeight", ropeHeight).Min(1, "units");
    f("gears", gears);
    f("woo", woo);
    f("track", track).Range(-kMaxCoordinate, kMaxCoordinate);
    f("voiceClip", voiceClip);
    f("note", note);
}

// No field names another entry of the level, so these limits are the whole check: Read copies a
// wheel as soon as its fields have no problem.
void WaterWheelBlueprint::Describe(Fields& f) {
    f("at", at).Range(-kMaxCoordinate, kMaxCoordinate);
    f("yaw", yaw);
    f("spin", spin);
    f("spinMultiplier", spinMultiplier);
    f("updateTransparency", updateTransparency);
    f("transparency0_Time", transparency0_Time).Range(0, 1);
    f("transparency0_Alpha", transparency0_Alpha).Range(0, 1);
    f("transparency1_Time", transparency1_Time).Range(0, 1);
    f("transparency1_Alpha", transparency1_Alpha).Range(0, 1);
    f("transparency2_Time", transparency2_Time).Range(0, 1);
    f("transparency2_Alpha", transparency2_Alpha).Range(0, 1);
    f("startColor", startColor);
    f("endColor", endColor);
    f("note", note);
}

// Null when there is none. The pointer leads into the list itself, so it must not be held across a
// change of the moveables, such as the removals in CheckPartners.
const MoveableBlueprint* MechanismsBlueprint::FindMoveable(std::string_view id) const {
    for (const MoveableBlueprint& moveable : moveables)
        if (moveable.id == id) return &moveable;
    return nullptr;
}

// The reader.

MechanismReader::MechanismReader(LevelBlueprint& level, ContentProblems& problems, LevelLookup lookup)
    : level_(level), problems_(problems), lookup_(std::move(lookup)) {}

void MechanismReader::Read(const Json& root, const std::vector<LeverBlueprint>& levers,
                           const std::vector<MoveableBlueprint>& moveables,
                           const std::vector<WaterWheelBlueprint>& wheels) {
    // The typed lists run in step with the JSON arrays, so index i means the same entry in both.
    // Null stands for an entry that is not an object, which the loops below skip.
    const auto raw = [&root](const char* key, size_t i) -> const Json* {
        auto list = root.find(key);
        if (list == root.end() || !list->is_array() || i >= list->size() || !(*list)[i].is_object())
            return nullptr;
        return &(*list)[i];
    };
    // Moveables first: levers and events may not show or sink a moveable's blockers.
    for (size_t i = 0; i < moveables.size(); ++i) {
        const std::string base = "/moveables/" + std::to_string(i);
        const Json* entry = raw("moveables", i);
        if (!entry || problems_.Has(base + "/id")) continue;
        problems_.Name(base, "moveable", moveables[i].id);
        // Nearly all the checks that follow branch on the kind; with one that could not be read
        // they would judge the entry by the wrong rules and add misleading problems.
        if (problems_.Has(base + "/kind")) continue;
        if (!ValidId(moveables[i].id)) {
            problems_.Add(base + "/id",
                          Quote(moveables[i].id) + " is not an id: use letters, digits and _ , - only");
            continue;
        }
        // The first entry with an id keeps it. The later one is reported with the first one's path
        // and goes no further, so it claims no tiles or walls.
        auto [other, fresh] = moveableAt_.emplace(moveables[i].id, base);
        if (!fresh) {
            problems_.Add(base + "/id",
                          "duplicate id " + Quote(moveables[i].id) + " (also at " + other->second + ")");
            continue;
        }
        MoveableBlueprint moveable = moveables[i];
        // ReadMoveable runs even when a field already has a problem, so that the author of the
        // level sees the other faults too; the entry is accepted only if both sides are without
        // any.
        if (ReadMoveable(*entry, moveable, base) && !problems_.Has(base))
            level_.mechanisms.moveables.push_back(std::move(moveable));
        else
            Forget(moveables[i].id, base);
    }
    // Only now is every moveable known that a partner can name.
    for (MoveableBlueprint& moveable : level_.mechanisms.moveables) {
        // An accepted sled has exactly one tile, which CheckCarried made sure of, so front() is
        // valid. Marking the tile here makes ReadLever refuse a lever on it, as it takes only
        // Generic tiles.
        if (moveable.kind != MoveableKind::Sled) continue;
        if (TileBlueprint* tile = lookup_.tile(moveable.tiles.front())) tile->kind = TileType::Sled;
    }
    // Pairing can still drop platforms and free their walls, so it has to be settled before the
    // levers ask whether a wall belongs to a moveable.
    CheckPartners();
    for (size_t i = 0; i < levers.size(); ++i) {
        const std::string base = "/levers/" + std::to_string(i);
        if (!raw("levers", i) || problems_.Has(base + "/tile")) continue;
        problems_.Name(base, "lever", levers[i].tile);
        LeverBlueprint lever = levers[i];
        if (ReadLever(lever, base) && !problems_.Has(base)) level_.mechanisms.levers.push_back(lever);
    }
    for (size_t i = 0; i < wheels.size(); ++i) {
        const std::string base = "/waterWheels/" + std::to_string(i);
        if (raw("waterWheels", i) && !problems_.Has(base)) level_.mechanisms.waterWheels.push_back(wheels[i]);
    }
}

// `base` is a copy: it may be the entry of moveableAt_ that goes first.
void MechanismReader::Forget(const std::string& id, std::string base) {
    // Undoes what a refused moveable claimed: for "/moveables/2" this drops its id and each tile
    // and wall recorded under that path. Otherwise later entries would be told that a tile or wall
    // is taken by something the level does not have. Claims of other entries stay, because a claim
    // is never overwritten.
    moveableAt_.erase(id);
    std::erase_if(carriedBy_, [&base](const auto& entry) { return entry.second == base; });
    std::erase_if(blockerOf_, [&base](const auto& entry) { return entry.second == base; });
}

// Levers.

bool MechanismReader::ReadLever(LeverBlueprint& lever, const std::string& base) {
    const std::string at = base + "/tile";
    TileBlueprint* tile = lookup_.tile(lever.tile);
    if (!tile) {
        problems_.Add(at, "no tile " + Quote(lever.tile));
        return false;
    }
    // The tile is claimed before the remaining checks, so a second lever on it is reported as a
    // duplicate even if the first one fails further down.
    if (auto [other, fresh] = leverTiles_.emplace(lever.tile, base); !fresh) {
        problems_.Add(at, "tile " + Quote(lever.tile) + " has a lever already, at " + other->second);
        return false;
    }
    if (lookup_.checkpointTile(lever.tile)) {
        problems_.Add(at, "tile " + Quote(lever.tile) + " is a checkpoint's tile, where its pad lies");
        return false;
    }
    // The kind is the reader's to set, so one already there means that the tile serves something
    // else, be it written in the level or a sled marked earlier in Read.
    if (tile->kind != TileType::Generic) {
        problems_.Add(at, "tile " + Quote(lever.tile) + " is a " + Quote(EnumName(tile->kind)) +
                              " tile; a lever's tile is written without a kind");
        return false;
    }
    for (const LinkBlueprint& portal : level_.portals)
        if (portal.first == lever.tile || portal.second == lever.tile) {
            problems_.Add(at, "tile " + Quote(lever.tile) + " is a portal's doorway");
            return false;
        }
    bool ok = true;
    // A level without checkpoints has no sections to belong to, so the lever's number is then not
    // looked at.
    if (!level_.checkpoints.empty()) ok &= lookup_.section(lever.checkpoint, base + "/checkpoint");
    for (size_t c = 0; c < lever.controls.size(); ++c) {
        const std::string group = base + "/controls/" + std::to_string(c);
        // An empty group has to be caught here: CheckSwitch would find nothing in it to object to
        // and pass it.
        if (lever.controls[c].empty()) {
            problems_.Add(group, "nothing to switch: name ladders, portals, objects or animations");
            ok = false;
            continue;
        }
        // `&=` does not cut short as `&&` would: later groups are still checked after a bad one,
        // so one reading reports all their problems.
        ok &= CheckSwitch(lever.controls[c], group);
    }
    // Set only on success, so the tile of a refused lever keeps its kind.
    if (ok) tile->kind = TileType::Lever;
    return ok;
}

bool MechanismReader::CheckSwitch(const SwitchBlueprint& controls, const std::string& at) {
    // Ladders and portals are given by their index in the level's lists, objects and animated
    // walls by id. Shown and Sinks do more than check: they also record what they accept as
    // appearing or sinking.
    bool ok = Links(controls.ladders, level_.ladders.size(), at + "/ladders", "ladder");
    ok &= Links(controls.portals, level_.portals.size(), at + "/portals", "portal");
    for (size_t i = 0; i < controls.objects.size(); ++i)
        ok &= Shown(controls.objects[i], at + "/objects/" + std::to_string(i));
    for (size_t i = 0; i < controls.animations.size(); ++i)
        ok &= Sinks(controls.animations[i].wall, at + "/animations/" + std::to_string(i) + "/wall");
    return ok;
}

bool MechanismReader::Links(const std::vector<int>& links, size_t count, const std::string& at,
                            const char* what) {
    bool ok = true;
    // With a count of 3 the indices 0 to 2 pass, while 3 and -1 are each reported at their own
    // place in the list.
    for (size_t k = 0; k < links.size(); ++k)
        if (links[k] < 0 || static_cast<size_t>(links[k]) >= count) {
            problems_.Add(at + "/" + std::to_string(k), "no " + std::string(what) + " " +
                                                            std::to_string(links[k]) + " (the level has " +
                                                            std::to_string(count) + ")");
            ok = false;
        }
    return ok;
}

bool MechanismReader::Wall(const std::string& id, const std::string& at) {
    // Walls may go without an id, so an empty name must be refused outright; it would otherwise
    // match the first wall that has none.
    for (const BlockerBlueprint& wall : level_.blockers)
        if (wall.id == id && !id.empty()) return true;
    problems_.Add(at, "no wall " + Quote(id) + " (give a blocker this \"id\")");
    return false;
}

// A tile or wall that something shows: it starts hidden.
bool MechanismReader::Shown(const std::string& id, const std::string& at) {
    // Tiles are looked up before walls, so an id that both carry means the tile. A tile that must
    // be present from the start, under a checkpoint or a lever, cannot be one that starts hidden.
    if (lookup_.tile(id)) {
        if (lookup_.checkpointTile(id)) {
            problems_.Add(at, "tile " + Quote(id) + " is a checkpoint's tile: it is always there");
            return false;
        }
        if (auto lever = leverTiles_.find(id); lever != leverTiles_.end()) {
            problems_.Add(at, "tile " + Quote(id) + " has a lever, at " + lever->second);
            return false;
        }
        level_.mechanisms.appearing.insert(id);
        return true;
    }
    for (const BlockerBlueprint& wall : level_.blockers)
        if (wall.id == id && !id.empty()) {
            // A blocker goes up and down with the moves of its moveable, so nothing else may show
            // it.
            if (auto owner = blockerOf_.find(id); owner != blockerOf_.end()) {
                problems_.Add(at, "wall " + Quote(id) + " is a blocker of the moveable at " + owner->second);
                return false;
            }
            level_.mechanisms.appearing.insert(id);
            return true;
        }
    problems_.Add(at, "no tile or wall " + Quote(id));
    return false;
}

// A wall that an animation sinks.
bool MechanismReader::Sinks(const std::string& id, const std::string& at) {
    // Wall has already reported the unknown id, so nothing is added here.
    if (!Wall(id, at)) return false;
    if (auto owner = blockerOf_.find(id); owner != blockerOf_.end()) {
        problems_.Add(at, "wall " + Quote(id) + " is a blocker of the moveable at " + owner->second);
        return false;
    }
    level_.mechanisms.sinking.insert(id);
    return true;
}

// Moveables.

bool MechanismReader::ReadMoveable(const Json& raw, MoveableBlueprint& moveable, const std::string& base) {
    // Keys of another kind end the reading at once, since they suggest the wrong kind was written.
    // From here on problems are gathered, not returned at the first.
    if (!CheckKindKeys(raw, moveable, base)) return false;
    KindSound(moveable, raw);
    bool ok = CheckCarried(moveable, base);
    ok &= CheckStops(moveable, base);
    // A wall serves one moveable, the first that names it. The comparison with `base` lets the
    // same entry name a wall twice, since the owner found is then the entry itself.
    for (size_t i = 0; i < moveable.blockers.size(); ++i) {
        const std::string at = base + "/blockers/" + std::to_string(i);
        const std::string& id = moveable.blockers[i];
        if (!Wall(id, at)) {
            ok = false;
        } else if (auto [other, fresh] = blockerOf_.emplace(id, base); !fresh && other->second != base) {
            problems_.Add(at, "wall " + Quote(id) + " is a blocker of the moveable at " + other->second);
            ok = false;
        }
    }
    // Equal times pass: 0.5 and 0.5 are in order, 0.6 up and 0.4 down are not. If the up time
    // already failed its own range, the comparison would only repeat that problem.
    if (moveable.blockersUpTime > moveable.blockersDownTime && !problems_.Has(base + "/blockersUpTime")) {
        problems_.Add(base + "/blockersDownTime",
                      "the blockers go down (" + ShownNumber(moveable.blockersDownTime) +
                          ") before they go up (" + ShownNumber(moveable.blockersUpTime) + ")");
        ok = false;
    }
    ok &= CheckActions(moveable.startActions, base + "/startActions");
    ok &= CheckActions(moveable.inMotionActions, base + "/inMotionActions");
    ok &= CheckActions(moveable.endActions, base + "/endActions");
    if (moveable.kind == MoveableKind::Spinner) {
        // Only the raw entry can tell a centre left out from one written with the same value as
        // the default.
        if (!raw.contains("center")) {
            problems_.Add(base + "/center", "missing: the point [x, y, z] the spinner turns about");
            ok = false;
        }
        // Zero is asked for first, because its remainder by 90 is also 0 and it would pass the
        // test below. About y, 90, -180 and 270 leave no remainder, while 45 does; about the other
        // axes any angle but 0 is accepted.
        if (moveable.rotationIncrement == 0) {
            problems_.Add(base + "/rotationIncrement", "a spinner turns by some degrees per stop, not 0");
            ok = false;
        } else if (moveable.axis == SpinAxis::y && std::fmod(moveable.rotationIncrement, 90.0f) != 0) {
            problems_.Add(
                base + "/rotationIncrement",
                "a spinner about y turns its tiles with it: turn by a multiple of 90 degrees, not " +
                    ShownNumber(moveable.rotationIncrement));
            ok = false;
        }
    }
    // The rule is for sliders alone: a spinner may move by itself without `pingPong`.
    if (moveable.kind == MoveableKind::Slider && moveable.autoMove && !moveable.pingPong) {
        problems_.Add(base + "/autoMove",
                      "a slider that moves by itself onwards only stops for good at its last stop: give it "
                      "\"pingPong\": true");
        ok = false;
    }
    if (moveable.kind == MoveableKind::Sled) {
        // Only the last point has to be whole; a track may bend through (1.5, 0, 2) on its way.
        // The test for an empty track must come first, as back() needs a point.
        if (moveable.track.empty()) {
            problems_.Add(base + "/track",
                          "missing: the points [x, y, z] of the track after the sled's tile");
            ok = false;
        } else if (!Whole(moveable.track.back())) {
            problems_.Add(base + "/track/" + std::to_string(moveable.track.size() - 1),
                          "the track ends where its tile meets others: whole units, not " +
                              Point(moveable.track.back()));
            ok = false;
        }
    }
    // Remembers that the key was written, since the point alone cannot show whether the level
    // asked for a beam.
    moveable.beam = raw.contains("beamTo");
    return ok;
}

bool MechanismReader::CheckKindKeys(const Json& raw, const MoveableBlueprint& moveable,
                                    const std::string& base) {
    bool ok = true;
    for (const KindKey& key : KindKeys()) {
        // Being written is what counts, so a key is refused on the wrong kind even when its value
        // equals the default.
        if (!raw.contains(key.key)) continue;
        if (std::find(key.kinds.begin(), key.kinds.end(), moveable.kind) != key.kinds.end()) continue;
        problems_.Add(base + "/" + key.key, "only " + KindList(key.kinds) + " has " + Quote(key.key) +
                                                "; this is a " + KindName(moveable.kind));
        ok = false;
    }
    return ok;
}

bool MechanismReader::CheckCarried(const MoveableBlueprint& moveable, const std::string& base) {
    const std::string at = base + "/tiles";
    if (moveable.tiles.empty()) {
        problems_.Add(at, "missing: the ids of the tiles it carries");
        // Returning here also protects code that takes a moveable's first tile without asking.
        return false;
    }
    if (moveable.kind == MoveableKind::Sled && moveable.tiles.size() != 1) {
        problems_.Add(at, "a sled carries one tile, not " + std::to_string(moveable.tiles.size()));
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < moveable.tiles.size(); ++i) {
        const std::string& id = moveable.tiles[i];
        const std::string field = at + "/" + std::to_string(i);
        TileBlueprint* tile = lookup_.tile(id);
        if (!tile) {
            problems_.Add(field, "no tile " + Quote(id));
            ok = false;
            continue;
        }
        // A tile rides on one moveable. Unlike with blockers, a tile listed twice in the same
        // entry is refused too, as the second claim meets the first. If the entry fails, Forget
        // gives its tiles back.
        if (auto [other, fresh] = carriedBy_.emplace(id, base); !fresh) {
            problems_.Add(field,
                          "tile " + Quote(id) + " rides on the moveable at " + other->second + " already");
            ok = false;
            continue;
        }
        // Ladders and portals join fixed places, so a tile at either end of one cannot be carried
        // off by a moveable.
        bool linked = false;
        for (const LinkBlueprint& link : level_.ladders)
            linked = linked || link.first == id || link.second == id;
        for (const LinkBlueprint& link : level_.portals)
            linked = linked || link.first == id || link.second == id;
        if (linked) {
            problems_.Add(field,
                          "tile " + Quote(id) + " is a ladder's end or a portal's doorway, which stay put");
            ok = false;
        } else if (moveable.kind == MoveableKind::Sled && tile->kind != TileType::Generic) {
            problems_.Add(field, "tile " + Quote(id) + " is a " + Quote(EnumName(tile->kind)) +
                                     " tile; a sled's tile is written without a kind");
            ok = false;
        }
    }
    return ok;
}

bool MechanismReader::CheckStops(MoveableBlueprint& moveable, const std::string& base) {
    // A weighted platform has three fixed heights in place of a list of stops, so its starting
    // position is 0, 1 or 2.
    if (moveable.kind == MoveableKind::WeightedPlatform) {
        if (moveable.startingPosition < 0 || moveable.startingPosition > 2) {
            problems_.Add(base + "/startingPosition", std::to_string(moveable.startingPosition) +
                                                          " is out of range (0 top, 1 middle, 2 bottom)");
            return false;
        }
        return true;
    }
    // Spinners and sleds have no stops; their own shape is checked in ReadMoveable.
    if (moveable.kind != MoveableKind::Slider) return true;
    // The stops failed to read and are reported already; counting what is left of them would add a
    // false problem.
    if (problems_.Has(base + "/stops")) return false;
    if (moveable.stops.size() < 2) {
        problems_.Add(base + "/stops",
                      "a slider needs two stops or more; found " + std::to_string(moveable.stops.size()));
        return false;
    }
    const int count = static_cast<int>(moveable.stops.size());
    if (moveable.startingPosition < 0 || moveable.startingPosition >= count) {
        problems_.Add(base + "/startingPosition", std::to_string(moveable.startingPosition) +
                                                      " is out of range (0 to " + std::to_string(count - 1) +
                                                      ")");
        return false;
    }
    bool ok = true;
    // A stop is an offset from where the tiles are written. Whole units keep the tiles on the grid
    // at each stop, and the limit is the one used for coordinates elsewhere.
    for (int i = 0; i < count; ++i) {
        const glm::vec3& at = moveable.stops[static_cast<size_t>(i)].at;
        if (!Whole(at) || glm::any(glm::greaterThan(glm::abs(at), glm::vec3(kMaxCoordinate)))) {
            problems_.Add(base + "/stops/" + std::to_string(i),
                          "a stop moves the platform by whole units; found " + Point(at));
            ok = false;
        }
    }
    // Offsets count from the start, so the starting one must be zero. With `startingPosition` 1,
    // stops [0, 0, 0] and [4, 0, 0] are refused at "/stops/1"; the same path is written [-4, 0, 0]
    // and [0, 0, 0].
    if (ok && moveable.stops[static_cast<size_t>(moveable.startingPosition)].at != glm::vec3(0)) {
        problems_.Add(base + "/stops/" + std::to_string(moveable.startingPosition),
                      "the starting stop is [0, 0, 0]: the tiles are written where they stand at the start");
        ok = false;
    }
    return ok;
}

bool MechanismReader::CheckActions(const std::vector<MoveableActionBlueprint>& actions,
                                   const std::string& at) {
    bool ok = true;
    for (size_t i = 0; i < actions.size(); ++i) {
        const MoveableActionBlueprint& action = actions[i];
        const std::string base = at + "/" + std::to_string(i);
        // Stops at this entry, because the checks below take at least one of the two as given.
        if (action.tile.empty() && action.object.empty()) {
            problems_.Add(base, "nothing to change: name a \"tile\" whose link changes, or an \"object\"");
            ok = false;
            continue;
        }
        // Both ends of the link get the same checks; the key goes along so that a problem points
        // at the field it came from. An end left empty is passed over here.
        for (const auto& [key, id] : {std::pair{"tile", &action.tile}, std::pair{"linkTo", &action.linkTo}}) {
            if (id->empty()) continue;
            if (!lookup_.tile(*id)) {
                problems_.Add(base + "/" + key, "no tile " + Quote(*id));
                ok = false;
                continue;
            }
            for (const std::vector<LinkBlueprint>* links : {&level_.ladders, &level_.portals})
                for (const LinkBlueprint& link : *links)
                    if (link.first == *id || link.second == *id) {
                        problems_.Add(base + "/" + key,
                                      "tile " + Quote(*id) +
                                          " is a ladder's end or a portal's doorway, linked already");
                        ok = false;
                    }
        }
        // Reached only when the action names an object, as one with neither tile nor object was
        // refused above.
        if (!action.linkTo.empty() && action.tile.empty()) {
            problems_.Add(base + "/linkTo", "a link joins \"tile\" to \"linkTo\": name the tile too");
            ok = false;
        }
        // Only a wall will do here, whereas the objects of a switch, checked by Shown, may be
        // tiles as well.
        if (!action.object.empty()) ok &= Wall(action.object, base + "/object");
    }
    return ok;
}

void MechanismReader::CheckPartners() {
    std::map<std::string, size_t> place;
    std::vector<MoveableBlueprint>& moveables = level_.mechanisms.moveables;
    for (size_t i = 0; i < moveables.size(); ++i) place[moveables[i].id] = i;
    // A pair is entered in both directions, so it is enough for one platform to name the other.
    // When A names B, B may name A or stay silent; a C that then names B is refused, because B
    // already leads to A.
    std::map<std::string, std::string>& partners = level_.mechanisms.partners;
    // Refusals are only marked at first: `place` holds indices into the list, which an early
    // removal would shift.
    std::vector<bool> refused(moveables.size(), false);
    for (size_t i = 0; i < moveables.size(); ++i) {
        const MoveableBlueprint& moveable = moveables[i];
        if (moveable.kind != MoveableKind::WeightedPlatform || moveable.partner.empty()) continue;
        const std::string at = moveableAt_[moveable.id] + "/partner";
        auto other = place.find(moveable.partner);
        std::string why;
        // The order matters: the kind is read through `other`, so the unknown id has to be ruled
        // out before it. The last two cases let a pair be named from both sides and refuse a third
        // platform at either end.
        if (other == place.end())
            why = "no moveable " + Quote(moveable.partner);
        else if (moveable.partner == moveable.id)
            why = "a weighted platform is paired with another, not with itself";
        else if (moveables[other->second].kind != MoveableKind::WeightedPlatform)
            why = Quote(moveable.partner) + " is a " + KindName(moveables[other->second].kind) +
                  ", not a weighted platform";
        else if (auto taken = partners.find(moveable.partner);
                 taken != partners.end() && taken->second != moveable.id)
            why = Quote(moveable.partner) + " is paired with " + Quote(taken->second) + " already";
        else if (auto mine = partners.find(moveable.id);
                 mine != partners.end() && mine->second != moveable.partner)
            why = Quote(moveable.id) + " is paired with " + Quote(mine->second) + " already";
        if (!why.empty()) {
            problems_.Add(at, why);
            refused[i] = true;
            continue;
        }
        partners[moveable.id] = moveable.partner;
        partners[moveable.partner] = moveable.id;
    }
    // Needs the finished map: a platform that names nobody may be named by one further down the
    // list.
    for (size_t i = 0; i < moveables.size(); ++i)
        if (moveables[i].kind == MoveableKind::WeightedPlatform && !refused[i] &&
            !partners.contains(moveables[i].id)) {
            problems_.Add(moveableAt_[moveables[i].id] + "/partner",
                          "missing: the id of the other weighted platform of the pair (named here or there)");
            refused[i] = true;
        }
    // Runs from the back so that a removal does not move entries still to be visited: with 1 and 3
    // refused, 3 goes first and 1 is still in its place. Forget comes before the removal, as it
    // needs the entry's id.
    for (size_t i = moveables.size(); i-- > 0;)
        if (refused[i]) {
            Forget(moveables[i].id, moveableAt_[moveables[i].id]);
            moveables.erase(moveables.begin() + static_cast<long>(i));
        }
}

// What events and buttons switch and drive.

bool MechanismReader::CheckEventAction(EventActionBlueprint& action, const std::string& at) {
    using Actions = GroundButtonEvent::AvailableActions;
    // The first two tests refuse targets the chosen action would not use, so that a level does not
    // carry settings without effect.
    if (action.action != Actions::LeverControlledAction && !action.empty()) {
        problems_.Add(at,
                      "only a \"LeverControlledAction\" switches ladders, portals, objects and animations");
        return false;
    }
    if (action.action != Actions::TriggerAnimator && !action.wall.empty()) {
        problems_.Add(at + "/wall", "only a \"TriggerAnimator\" sinks a wall");
        return false;
    }
    if (action.action == Actions::TriggerAnimator) {
        if (action.wall.empty()) {
            problems_.Add(at + "/wall", "missing: the id of the wall that sinks");
            return false;
        }
        // Sinks also refuses a moveable's blocker and records the wall as sinking, just as for a
        // lever's animations.
        return Sinks(action.wall, at + "/wall");
    }
    if (action.action != Actions::LeverControlledAction) return true;
    if (action.empty()) {
        problems_.Add(at, "nothing to switch on: name ladders, portals, objects or animations");
        return false;
    }
    // The action is checked as a switch, so its targets follow the same rules as a lever's group.
    return CheckSwitch(action, at);
}

bool MechanismReader::CheckButton(const ButtonBlueprint& button, const std::string& base) {
    // Depends on the levers having been read; before that no tile is known to have one.
    if (auto lever = leverTiles_.find(button.tile); lever != leverTiles_.end()) {
        problems_.Add(base + "/tile", "tile " + Quote(button.tile) + " has a lever, at " + lever->second);
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < button.controlledByMe.size(); ++i) {
        const ButtonControlBlueprint& control = button.controlledByMe[i];
        const std::string at = base + "/controlledByMe/" + std::to_string(i);
        if (control.moveable.empty() && control.wall.empty()) {
            problems_.Add(at, "nothing to drive: name a \"moveable\" or a \"wall\"");
            ok = false;
            continue;
        }
        // A control may name a wall and a moveable together, and then both are checked. One with a
        // wall alone is done after the offset test below.
        if (!control.wall.empty()) ok &= Sinks(control.wall, at + "/wall");
        if (control.moveable.empty()) {
            if (control.offsetOnStart != 0) {
                problems_.Add(at + "/offsetOnStart", "only a moveable is offset at the start");
                ok = false;
            }
            continue;
        }
        // Only accepted moveables are searched, so one that was refused earlier is reported here
        // as not being there.
        const MoveableBlueprint* moveable = level_.mechanisms.FindMoveable(control.moveable);
        if (!moveable) {
            problems_.Add(at + "/moveable", "no moveable " + Quote(control.moveable));
            ok = false;
        } else if (moveable->kind != MoveableKind::Slider && moveable->kind != MoveableKind::Spinner) {
            problems_.Add(at + "/moveable",
                          Quote(control.moveable) + " is a " + KindName(moveable->kind) +
                              ": buttons drive sliders and spinners, characters the others");
            ok = false;
        } else if (control.offsetOnStart != 0 && moveable->kind != MoveableKind::Spinner) {
            problems_.Add(at + "/offsetOnStart",
                          "only a spinner starts turned; a slider starts on its \"startingPosition\"");
            ok = false;
        }
    }
    return ok;
}

}  // namespace trio
