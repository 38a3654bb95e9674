/*
 * Turns the JSON text of a level into a LevelBlueprint and a list of problems, going on after a
 * bad entry so that one run reports as much as it can. ParseLevel and LoadLevelFile both end in
 * ReadLevel, where a LevelReader first fills plain entry structs through their Describe methods
 * and then checks and copies them section by section. Tiles come first because nearly all other
 * sections name tiles by id, and later sections lean on what earlier ones accepted. A refused
 * entry is reported under its JSON pointer and mostly left out of the level, so a level is
 * complete only when the problem list is empty.
 */
#include "content/LevelBlueprint.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "content/BlueprintText.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace trio {

namespace {

using TileType = Waypoint::TileType;
using Modes = Checkpoint::CheckpointModes;

using blueprint::kMaxCoordinate;

// The entry structs hold a section as it was written, with the defaults standing in for keys that
// are absent. They cannot tell an absent key from one written with its default value, so code that
// needs the difference asks the raw JSON through Raw or RawEntry.
struct FloorEntry {
    glm::vec3 origin{0};
    std::vector<std::string> rows;
    WaypointGlobals::SurfaceTypes surface = WaypointGlobals::SurfaceTypes::Stone;
    std::string note;

    void Describe(Fields& f) {
        f("origin", origin);
        f("rows", rows);
        f("surface", surface);
        f("note", note);
    }
};

// One struct serves both forms of a wall: "between" with two tile ids, or "center" with "size".
// ReadBlockers decides which form was meant by the keys present in the raw entry, and refuses a
// mixture.
struct BlockerEntry {
    std::string id;
    bool active = true;
    std::vector<std::string> between;
    glm::vec3 center{0};
    glm::vec3 size{0};
    std::string note;

    void Describe(Fields& f) {
        f("id", id);
        f("active", active);
        f("between", between);
        f("center", center).Range(-kMaxCoordinate, kMaxCoordinate);
        // No range here: ReadBlockers checks the size itself, since each side must also be above
        // 0, and only when the box form is used.
        f("size", size);
        f("note", note);
    }
};

struct CheckpointEntry {
    // This default does not decide the mode of an entry without one: ReadCheckpoints picks it by
    // the entry's position in the list.
    Modes mode = Modes::runes;
    std::vector<std::string> tiles;
    std::vector<glm::vec3> runeTargets;
    bool autoActivateButtons = true;
    std::vector<MessageBlueprint> messages;
    // 0 lies outside the range given in Describe and stands for "not written"; ReadCheckpoints
    // relies on that to refuse a count on the first checkpoint.
    int fewestMoves = 0;
    bool showcase = false;
    std::string note;

    void Describe(Fields& f) {
        f("mode", mode);
        f("tiles", tiles);
        f("runeTargets", runeTargets).Range(-kMaxCoordinate, kMaxCoordinate);
        f("autoActivateButtons", autoActivateButtons);
        f("messages", messages);
        f("fewestMoves", fewestMoves).Range(1, kMostDesignedMoves, "moves");
        f("showcase", showcase);
        f("note", note);
    }
};

// "Required" covers only the presence of the two keys. That there are exactly two ends, that they
// differ and that they touch the tile is checked by ReadBridges.
struct BridgeEntry {
    std::string tile;
    std::vector<std::string> ends;
    std::string note;

    void Describe(Fields& f) {
        f("tile", tile).Required("the tile that collapses");
        f("ends", ends).Required("the two tiles at its ends, [\"a\", \"b\"]");
        f("note", note);
    }
};

struct LadderMiddleEntry {
    std::string id;
    // Counts the entries of "ladders" as written, refused ones included. LadderPlace turns it into
    // a place among the ladders that were accepted.
    int ladder = 0;
    std::string note;

    void Describe(Fields& f) {
        f("id", id).Required();
        f("ladder", ladder).Required("the index of its ladder in \"ladders\"");
        f("note", note);
    }
};

// Where a rune flies when no target is written: this far above its pad.
constexpr float kRuneRise = 3;

// The whole level file, one member per top-level key. Each list is expected to keep the order and
// length of the written one, because the reader pairs entry i here with entry i of the raw JSON.
struct LevelEntry {
    std::string note;
    std::string title;
    float playerSpeed = 3.5f;
    FloorEntry floor;
    std::vector<TileBlueprint> tiles;
    // Kept as raw JSON because an entry may be an array or an object, which a single Describe
    // cannot express. ReadLink takes them apart, for portals as well.
    std::vector<Json> ladders;  // read by the reader: a pair, or an object with one
    std::vector<Json> portals;
    std::vector<BlockerEntry> blockers;
    std::vector<CheckpointEntry> checkpoints;
    std::vector<ButtonBlueprint> buttons;
    std::vector<EventBlueprint> events;
    std::vector<CameraBlueprint> cameras;
    Json door;  // read by the door's reader
    std::vector<BridgeEntry> bridges;
    std::vector<LadderMiddleEntry> ladderMiddles;
    std::vector<PotBlueprint> pots;
    std::vector<LeverBlueprint> levers;
    std::vector<MoveableBlueprint> moveables;
    std::vector<WaterWheelBlueprint> waterWheels;
    TutorialsBlueprint tutorials;
    std::vector<StuckBlueprint> stuck;
    Json autoActions;  // read by the script's reader

    void Describe(Fields& f) {
        f("note", note);
        f("title", title);
        f("playerSpeed", playerSpeed).Above(0);
        f("floor", floor);
        f("tiles", tiles);
        f("ladders", ladders);
        f("portals", portals);
        f("blockers", blockers);
        f("checkpoints", checkpoints);
        f("buttons", buttons);
        f("events", events);
        f("cameras", cameras);
        f("door", door);
        f("bridges", bridges);
        f("ladderMiddles", ladderMiddles);
        f("pots", pots);
        f("levers", levers);
        f("moveables", moveables);
        f("waterWheels", waterWheels);
        f("tutorials", tutorials);
        f("stuck", stuck);
        f("autoActions", autoActions);
    }
};

// How a tile kind gets into a level file.
enum class KindUse { Written, ByLadder, ByPortal, ByBridge, ByLadderMiddle, ByLever, BySled };

// Tells which section of the file makes a tile of this kind. A kind that falls to the default may
// be written straight into "tiles", so a new kind made by another section needs a case here, and a
// matching message in CheckKind.
KindUse UseOf(TileType kind) {
    switch (kind) {
        case TileType::LadderBottom:
        case TileType::LadderTop:
            return KindUse::ByLadder;
        case TileType::PortalDoor:
        case TileType::Portal:
            return KindUse::ByPortal;
        case TileType::Lever:
            return KindUse::ByLever;
        case TileType::Sled:
            return KindUse::BySled;
        case TileType::CollapseBridge:
            return KindUse::ByBridge;
        case TileType::LadderMiddle:
            return KindUse::ByLadderMiddle;
        default:
            return KindUse::Written;
    }
}

using blueprint::Point;
using blueprint::Quote;
using blueprint::ValidId;

// The limit is spelled out in the text, as it is in the size message of ReadBlockers, so both
// strings have to change along with kMaxCoordinate.
constexpr const char* kPlaceRange = "each coordinate must lie between -10000 and 10000";

// A place or size a level can hold: finite and within kMaxCoordinate on each axis.
bool Finite(const glm::vec3& v) {
    // Both tests are needed: a NaN compares false with any limit, so the magnitude test alone
    // would let it through.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > kMaxCoordinate) return false;
    return true;
}

// True for -2 and 0, false for 2.5. Infinity equals its own floor, so the isfinite test is what
// turns it away.
bool Whole(float v) {
    return std::isfinite(v) && std::floor(v) == v;
}

// The floor's ids name its tiles by their x and z: "3,-1".
std::string FloorId(float x, float z) {
    // The cast drops the fraction, so x and z must be whole already; ReadFloor makes sure of it
    // through the origin. Without the cast the id would read "3.000000,-1.000000".
    return std::to_string(static_cast<long>(x)) + "," + std::to_string(static_cast<long>(z));
}

// Where a tile stands, to 1/100 of a unit, to find two tiles at one place.
std::tuple<long, long, long> PlaceKey(const glm::vec3& p) {
    // Rounding to the nearest hundredth lets small float differences meet: x = 0.996 and x = 1.004
    // both give 100. The values must be finite and in range, which is why CheckTiles leaves out
    // tiles whose place has a problem.
    return {std::lround(p.x * 100), std::lround(p.y * 100), std::lround(p.z * 100)};
}

// Reads one level through a single call of Read. It keeps references to the JSON, the level and
// the problems, so these must outlive it, and its steps share the tile index, the checkpoint tiles
// and the event places. A step that refuses an entry reports it or relies on a problem already
// reported, and other steps ask the problem list whether an entry can be used.
class LevelReader {
  public:
    // The mechanism reader gets callbacks instead of data because the tile index and the
    // checkpoint tiles are still empty at this point and fill up during Read. The callbacks hold
    // this object's address, so a copied or moved reader would go on calling into the old one.
    LevelReader(const Json& root, LevelBlueprint& level, ContentProblems& problems)
        : root_(root),
          level_(level),
          problems_(problems),
          mechanisms_(level, problems,
                      {[this](const std::string& id) { return Tile(id); },
                       [this](const std::string& id) { return checkpointTiles_.contains(id); },
                       [this](int& index, const std::string& at) { return Section(index, at); }}) {}

    // The order of the steps matters, since each looks only at what is already in the level.
    // Moving a step ahead of one it depends on gives false "no tile" or "no such name" problems,
    // or lets a conflict pass unseen.
    void Read() {
        // Fills entry_ in one go. The later steps work from it and use Has to pass over fields
        // that were already reported, so that one mistake does not produce two messages.
        ReadRecord(root_, entry_, problems_);
        level_.title = entry_.title;
        level_.playerSpeed = entry_.playerSpeed;

        ReadFloor();
        ReadTiles();
        CheckTiles();
        ReadLinks("/ladders", entry_.ladders, level_.ladders, true);
        ReadLinks("/portals", entry_.portals, level_.portals, false);
        ReadBlockers();
        // Has to run before the mechanisms, buttons and bridges: they ask which tiles are
        // checkpoint pads, and that map is filled here. It also gives the pad tiles their
        // characters.
        ReadCheckpoints();
        CheckSections();
        mechanisms_.Read(root_, entry_.levers, entry_.moveables, entry_.waterWheels);
        // Events go before buttons because a button's event index is translated through
        // eventPlaces_, which ReadEvents fills.
        ReadEvents();
        ReadButtons();
        ReadCameras();
        ReadDoorEntry();
        // Comes after links, checkpoints and buttons, because TileInUse looks through all of them
        // to decide whether a tile is still plain.
        ReadBridges();
        ReadLadderMiddles();
        ReadPots();
        // Needs the pots and levers in the level, since tutorials may name either.
        ReadTutorials();
        // Comes last because the script is checked against the door that ReadDoorEntry puts in the
        // level.
        ReadAutoActionsEntry();
    }

  private:
    // Null means the key is absent, which a default in entry_ cannot show. The pointer leads into
    // root_, so it costs no copy.
    const Json* Raw(const char* key) const {
        auto it = root_.find(key);
        return it == root_.end() ? nullptr : &*it;
    }
    // Null when the section is absent, is not a list, is too short, or holds something other than
    // an object at this index. The callers treat null as "skip this entry", so they can call
    // contains on the result without checking its type again.
    const Json* RawEntry(const char* key, size_t index) const {
        const Json* list = Raw(key);
        if (!list || !list->is_array() || index >= list->size()) return nullptr;
        const Json& entry = (*list)[index];
        return entry.is_object() ? &entry : nullptr;
    }

    // The only place that adds to index_, pointers_ and the tiles together; pointers_[i] must
    // always belong to tiles[i]. The index is taken before the push, when the size equals the new
    // tile's place. An id that exists already would be redirected to the new tile, so callers rule
    // out duplicates first.
    void AddTile(const TileBlueprint& tile, const std::string& pointer) {
        index_[tile.id] = level_.tiles.size();
        pointers_.push_back(pointer);
        level_.tiles.push_back(tile);
    }
    // Null for an unknown id. The pointer leads into the tiles vector and is good only until the
    // next AddTile, which may move the storage.
    TileBlueprint* Tile(const std::string& id) {
        auto it = index_.find(id);
        return it == index_.end() ? nullptr : &level_.tiles[it->second];
    }

    // The height map: one character per tile, '0' to '9' its height above the
    // origin, '.' or ' ' no tile. The first row is the far one (highest z).
    void ReadFloor() {
        // A floor with a reported problem makes no tiles at all, rather than a partial map.
        if (!Raw("floor") || problems_.Has("/floor")) return;
        const FloorEntry& floor = entry_.floor;
        // x and z must be whole because the ids are cut from them: with an origin at x = -0.5, the
        // columns at -0.5 and 0.5 would both get the id part 0. The height y may be a fraction, as
        // it is not part of the id.
        if (!Whole(floor.origin.x) || !Whole(floor.origin.z) || !Finite(floor.origin)) {
            problems_.Add("/floor/origin", std::string("x and z must be whole numbers and ") + kPlaceRange +
                                               ", found " + Point(floor.origin));
            return;
        }
        const size_t rows = floor.rows.size();
        for (size_t r = 0; r < rows; ++r) {
            const std::string& row = floor.rows[r];
            // Rows are written from the far side to the near one, so the last row lies at the
            // origin's z. With three rows and an origin z of 5, row 0 is at z = 7 and row 2 at z =
            // 5. The unsigned subtraction cannot wrap because r is below rows.
            const float z = floor.origin.z + static_cast<float>(rows - 1 - r);
            // Rows may differ in length: each is measured by itself and starts at the origin's x,
            // so a short row just ends earlier.
            for (size_t c = 0; c < row.size(); ++c) {
                const char ch = row[c];
                if (ch == '.' || ch == ' ') continue;
                const std::string pointer = "/floor/rows/" + std::to_string(r);
                if (ch < '0' || ch > '9') {
                    problems_.Add(pointer, "column " + std::to_string(c + 1) + ": '" + std::string(1, ch) +
                                               "' is not a height (0 to 9) or '.'");
                    // A wrong character costs only its own column; the rest of the row is still
                    // read, so further wrong characters are reported too.
                    continue;
                }
                TileBlueprint tile;
                const float x = floor.origin.x + static_cast<float>(c);
                tile.id = FloorId(x, z);
                // The digit is added to the origin's height: '3' over an origin y of 0.5 stands at
                // 3.5.
                tile.at = {x, floor.origin.y + static_cast<float>(ch - '0'), z};
                if (!Finite(tile.at)) {
                    problems_.Add(pointer, "column " + std::to_string(c + 1) +
                                               ": the tile lies too far out: " + kPlaceRange);
                    // Leaves the rest of the row, so a row that runs past the edge gives one
                    // problem rather than one per column.
                    break;
                }
                tile.SurfaceType = floor.surface;
                // Remembered apart from the index so that ReadTiles can tell a floor tile, which
                // an entry may add to, from a tile that another entry made.
                floorIds_.insert(tile.id);
                AddTile(tile, pointer);
            }
        }
    }

    // The tiles list: new tiles with "at", and tiles of the floor (named by
    // their id, without "at") given other fields.
    void ReadTiles() {
        // The presence of "at" alone decides what an entry means: with it the entry makes a new
        // tile, without it the entry changes a floor tile. ReadFloor must therefore have run.
        for (size_t i = 0; i < entry_.tiles.size(); ++i) {
            const Json* raw = RawEntry("tiles", i);
            if (!raw) continue;
            const std::string base = "/tiles/" + std::to_string(i);
            const TileBlueprint& tile = entry_.tiles[i];
            if (problems_.Has(base + "/id")) continue;
            if (!ValidId(tile.id)) {
                problems_.Add(base + "/id",
                              Quote(tile.id) + " is not an id: use letters, digits and _ , - only");
                continue;
            }
            problems_.Name(base, "tile", tile.id);
            auto seen = entryOf_.find(tile.id);
            if (seen != entryOf_.end()) {
                problems_.Add(base + "/id",
                              "duplicate id " + Quote(tile.id) + " (also at " + seen->second + ")");
                continue;
            }
            // Recorded before the entry is known to be usable, so a second entry with this id is a
            // duplicate even if this one is refused, and one floor tile cannot be changed by two
            // entries.
            entryOf_[tile.id] = base;
            if (raw->contains("at")) {
                if (floorIds_.contains(tile.id)) {
                    problems_.Add(base + "/id",
                                  "duplicate id " + Quote(tile.id) + ": the floor has a tile with this id");
                    continue;
                }
                // The tile is added even when other fields of the entry have problems. Other
                // sections can then still find it, and do not report a missing tile on top of the
                // real mistake.
                AddTile(tile, base);
            } else if (TileBlueprint* floorTile = Tile(tile.id); floorTile && floorIds_.contains(tile.id)) {
                // The entry's fields over the floor tile's; its problems are reported already.
                ContentProblems reported(problems_.file());
                // Loading the raw entry onto the floor tile touches only the keys that were
                // written. Copying entry_.tiles[i] over it would also copy defaults, and so wipe
                // out the place and surface the floor gave it.
                Fields f = Fields::Loader(*raw, reported, base);
                floorTile->Describe(f);
                // From here on the tile counts as written in "tiles": its problems point there,
                // and CheckTiles puts it through CheckKind, which it skips for untouched floor
                // tiles.
                pointers_[index_[tile.id]] = base;
            } else {
                problems_.Add(base + "/at",
                              "missing, and the floor has no tile " + Quote(tile.id) + " to add to");
            }
        }
    }

    // Runs once all tiles exist and the floor tiles have their changes, so kinds and places are
    // final here. A clash is reported but neither tile is removed.
    void CheckTiles() {
        std::map<std::tuple<long, long, long>, size_t> places;
        for (size_t i = 0; i < level_.tiles.size(); ++i) {
            TileBlueprint& tile = level_.tiles[i];
            const std::string& base = pointers_[i];
            if (base.starts_with("/tiles/")) CheckKind(tile, base);
            if (problems_.Has(base + "/at")) continue;
            // emplace keeps the first tile at a place, so with three tiles on one spot the second
            // and third are each reported against the first.
            auto [place, fresh] = places.emplace(PlaceKey(tile.at), i);
            // A floor row has no "at" of its own to point to, so for an untouched floor tile the
            // problem goes to the row.
            if (!fresh)
                problems_.Add(base.starts_with("/tiles/") ? base + "/at" : base,
                              "tile " + Quote(tile.id) + " stands where tile " +
                                  Quote(level_.tiles[place->second].id) + " does, at " + Point(tile.at));
        }
    }

    // What a tile's kind asks of a tile entry.
    void CheckKind(TileBlueprint& tile, const std::string& base) {
        // A kind that was refused while loading leaves the field at a value nobody wrote, so
        // nothing is concluded from it.
        if (problems_.Has(base + "/kind")) return;
        const std::string kind = Quote(EnumName(tile.kind));
        // A kind made by another section is refused even when the tile is listed there too: that
        // section sets the kind, as ReadBridges does. Each returning case names the list to use;
        // only Written goes on to the laser bridge rules.
        switch (UseOf(tile.kind)) {
            case KindUse::ByLadder:
                problems_.Add(base + "/kind", kind + " is made by a ladder: list the tile in \"ladders\"");
                return;
            case KindUse::ByPortal:
                problems_.Add(base + "/kind", kind + " is made by a portal: list the tile in \"portals\"");
                return;
            case KindUse::ByBridge:
                problems_.Add(base + "/kind", kind + " is made by a bridge: list the tile in \"bridges\"");
                return;
            case KindUse::ByLadderMiddle:
                problems_.Add(base + "/kind",
                              kind + " is made by a ladder middle: list it in \"ladderMiddles\"");
                return;
            case KindUse::ByLever:
                problems_.Add(base + "/kind", kind + " is made by a lever: list the tile in \"levers\"");
                return;
            case KindUse::BySled:
                problems_.Add(
                    base + "/kind",
                    kind + " is made by a sled: name the tile in a \"moveables\" entry of kind Sled");
                return;
            case KindUse::Written:
                break;
        }
        // Tests the value the tile ended up with, so a laser bridge whose entry leaves the
        // character out is caught here unless its floor tile or default holds 1 to 3.
        // ReadCheckpoints treats 0 as "no character".
        if (tile.kind == TileType::LaserBridge) {
            if ((tile.playerSpecificTile < 1 || tile.playerSpecificTile > 3) &&
                !problems_.Has(base + "/playerSpecificTile"))
                problems_.Add(base + "/playerSpecificTile",
                              "a laser bridge needs the character it carries (1, 2 or 3)");
            // The "/tiles/" prefix is seven characters long, so "/tiles/12" gives index 12. This
            // works only because CheckTiles calls here for pointers with that prefix alone; a
            // floor pointer would make stoul throw.
            const Json* raw = RawEntry("tiles", std::stoul(base.substr(7)));
            // The raw entry shows whether a surface was chosen. If not, the bridge gets the laser
            // surface, even when it began as a floor tile with the floor's surface.
            if (raw && !raw->contains("surface")) tile.SurfaceType = WaypointGlobals::SurfaceTypes::Laser;
        }
    }

    // A ladder or portal entry as written: ["a", "b"], or
    // {"tiles": ["a", "b"], "active": false} when the link starts switched off.
    struct LinkEntry {
        std::string first;
        std::string second;
        bool active = true;
        std::string ids;  // where the pair of ids is written
    };

    // Brings both forms to one: two ids, the active flag, and the pointer of the pair. The second
    // id is at "/ladders/0/1" in the short form and at "/ladders/0/tiles/1" in the long one, and
    // link.ids lets ReadLinks name either without knowing the form. Returns false once a problem
    // has been reported.
    bool ReadLink(const Json& entry, const std::string& base, LinkEntry& link) {
        static const char* kShape =
            "expected two tile ids, as [\"a\", \"b\"] or {\"tiles\": [\"a\", \"b\"], \"active\": false}";
        const Json* pair = &entry;
        // Declared outside the block below because pair may point at it after that block has
        // ended.
        Json tiles;
        link.ids = base;
        if (entry.is_object()) {
            std::string note;
            Fields f = Fields::Loader(entry, problems_, base);
            f("tiles", tiles).Required("two tile ids, as [\"a\", \"b\"]");
            f("active", link.active);
            f("note", note);
            // These entries travel through entry_ as raw JSON, so their keys are known only here,
            // and a misspelt "active" has to be caught at this point.
            f.RefuseUnknownKeys();
            if (problems_.Has(base)) return false;
            pair = &tiles;
            link.ids = base + "/tiles";
        }
        // The order of the tests matters: the elements may be looked at only after the array and
        // its size of two are confirmed.
        if (!pair->is_array() || pair->size() != 2 || !(*pair)[0].is_string() || !(*pair)[1].is_string()) {
            problems_.Add(link.ids, kShape);
            return false;
        }
        link.first = (*pair)[0].get<std::string>();
        link.second = (*pair)[1].get<std::string>();
        return true;
    }

    // A link names two different tiles that exist; a ladder's ends differ in height.
    void ReadLinks(const char* key, const std::vector<Json>& entries, std::vector<LinkBlueprint>& out,
                   bool ladder) {
        // Tile id to the portal entry that uses it. Only portals fill it; a tile may be the end of
        // several ladders.
        std::map<std::string, std::string> doorways;
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::string base = std::string(key) + "/" + std::to_string(i);
            LinkEntry link;
            if (!ReadLink(entries[i], base, link)) continue;
            const std::string& ids = link.ids;
            const TileBlueprint* ends[2] = {Tile(link.first), Tile(link.second)};
            const std::string* names[2] = {&link.first, &link.second};
            bool found = true;
            // Checks both ends before giving up, so two unknown ids are reported together.
            for (int e = 0; e < 2; ++e)
                if (!ends[e]) {
                    problems_.Add(ids + "/" + std::to_string(e), "no tile " + Quote(*names[e]));
                    found = false;
                }
            if (!found) continue;
            // Tile gives the same address for the same id, so equal pointers mean one tile was
            // named twice.
            if (ends[0] == ends[1]) {
                problems_.Add(base, std::string(ladder ? "a ladder" : "a portal pair") +
                                        " joins two different tiles, not " + Quote(link.first) +
                                        " with itself");
                continue;
            }
            // The difference is rounded to whole levels, with halves going to the even number: 0.5
            // becomes 0 and is refused, 0.6 becomes 1 and passes. A negative result is fine, since
            // either end may be written first.
            if (ladder && math::RoundHalfToEven(ends[1]->at.y - ends[0]->at.y) == 0) {
                problems_.Add(base, "both ends at one height (y = " + ShownNumber(ends[0]->at.y) +
                                        "): a ladder climbs at least one level");
                continue;
            }
            if (!ladder) {
                bool reused = false;
                for (int e = 0; e < 2; ++e) {
                    // The claim is made even if the pair is then refused for its other end, so a
                    // later portal on this tile is still told about it.
                    auto [other, fresh] = doorways.emplace(*names[e], base);
                    if (!fresh) {
                        problems_.Add(
                            ids + "/" + std::to_string(e),
                            "tile " + Quote(*names[e]) + " is already a doorway, at " + other->second);
                        reused = true;
                    }
                }
                if (reused) continue;
            }
            // An entry that does not reach this line has a problem under its own pointer.
            // LadderPlace counts on that for ladders, so a new reason to skip one must also be
            // reported.
            out.push_back({link.first, link.second, link.active});
        }
    }

    // A wall between two side-by-side tiles, or a box given by its centre and size.
    void ReadBlockers() {
        for (size_t i = 0; i < entry_.blockers.size(); ++i) {
            const Json* raw = RawEntry("blockers", i);
            const std::string base = "/blockers/" + std::to_string(i);
            // A problem anywhere in the entry rules it out, because half a wall cannot be placed
            // sensibly.
            if (!raw || problems_.Has(base)) continue;
            const BlockerEntry& blocker = entry_.blockers[i];
            // The id is claimed before the shape is checked, so a duplicate is noticed even when
            // the first wall with that id turns out to be unusable.
            if (!WallId(blocker, base)) continue;
            const bool between = raw->contains("between");
            const bool box = raw->contains("center") || raw->contains("size");
            if (between && box) {
                problems_.Add(base, "give either \"between\" or \"center\" and \"size\", not both");
            } else if (between) {
                Wall(blocker, base);
            } else if (box) {
                // Only one of the two keys is present in this branch, and the message points at
                // the one that is absent.
                if (!raw->contains("center") || !raw->contains("size")) {
                    problems_.Add(base + (raw->contains("center") ? "/size" : "/center"), "missing");
                } else if (!Finite(blocker.size) || blocker.size.x <= 0 || blocker.size.y <= 0 ||
                           blocker.size.z <= 0) {
                    problems_.Add(base + "/size",
                                  Point(blocker.size) +
                                      " is out of range: each side must be above 0 and at most 10000");
                } else {
                    level_.blockers.push_back({blocker.center, blocker.size, blocker.id, blocker.active});
                }
            } else {
                problems_.Add(base, "missing \"between\" (two tile ids), or \"center\" and \"size\"");
            }
        }
    }

    // Makes the thin box that closes the step between two neighbouring tiles. Every failure is
    // reported under "between", and nothing is added to the level then.
    void Wall(const BlockerEntry& blocker, const std::string& base) {
        if (blocker.between.size() != 2) {
            problems_.Add(base + "/between",
                          "expected two tile ids, found " + std::to_string(blocker.between.size()));
            return;
        }
        const TileBlueprint* ends[2] = {Tile(blocker.between[0]), Tile(blocker.between[1])};
        bool found = true;
        for (int e = 0; e < 2; ++e)
            if (!ends[e]) {
                problems_.Add(base + "/between/" + std::to_string(e), "no tile " + Quote(blocker.between[e]));
                found = false;
            }
        if (!found) return;
        const glm::vec3 a = ends[0]->at;
        const glm::vec3 b = ends[1]->at;
        // Only the ground distance counts, so tiles at different heights can be side by side. The
        // two must be one unit apart on one axis and level on the other, within 0.01; a diagonal
        // pair fails both tests.
        const float dx = std::fabs(b.x - a.x);
        const float dz = std::fabs(b.z - a.z);
        const bool alongX = std::fabs(dx - 1) < 0.01f && dz < 0.01f;
        const bool alongZ = std::fabs(dz - 1) < 0.01f && dx < 0.01f;
        if (!alongX && !alongZ) {
            problems_.Add(base + "/between", "tiles " + Quote(blocker.between[0]) + " and " +
                                                 Quote(blocker.between[1]) + " are not side by side");
            return;
        }
        // From the lower tile's standing height to one unit above the higher one.
        const float low = std::min(a.y, b.y);
        // With tiles at (0, 0, 0) and (1, 2, 0), low is 0 and high is 3, which puts the centre at
        // (0.5, 1.5, 0) and makes the wall 3 high.
        const float high = std::max(a.y, b.y) + 1;
        const glm::vec3 center{(a.x + b.x) / 2, (low + high) / 2, (a.z + b.z) / 2};
        // The thin side lies along the step that the wall blocks: tiles that are neighbours in x
        // get a box 0.1 deep in x and 1 wide in z.
        const glm::vec3 size = alongX ? glm::vec3(0.1f, high - low, 1) : glm::vec3(1, high - low, 0.1f);
        level_.blockers.push_back({center, size, blocker.id, blocker.active});
    }

    // A wall's id, when it has one: an id, unique among walls and tiles.
    bool WallId(const BlockerEntry& blocker, const std::string& base) {
        // An empty id means a wall without a name, and any number of walls may have none.
        if (blocker.id.empty()) return true;
        const std::string at = base + "/id";
        if (!ValidId(blocker.id)) {
            problems_.Add(at, Quote(blocker.id) + " is not an id: use letters, digits and _ , - only");
            return false;
        }
        problems_.Name(base, "wall", blocker.id);
        if (Tile(blocker.id)) {
            problems_.Add(at, "duplicate id " + Quote(blocker.id) + ": a tile has this id");
            return false;
        }
        // Walls have their own map of ids, apart from the one for pots and ladder middles, so a
        // wall is not compared with those.
        auto [other, fresh] = wallIds_.emplace(blocker.id, base);
        if (!fresh) {
            problems_.Add(at, "duplicate id " + Quote(blocker.id) + " (also at " + other->second + ")");
            return false;
        }
        return true;
    }

    void ReadCheckpoints() {
        if (entry_.checkpoints.empty()) {
            // If the section itself was reported already, the list may be empty for that reason,
            // and a second message would mislead.
            if (!problems_.Has("/checkpoints"))
                problems_.Add(
                    "/checkpoints",
                    "a level needs at least one checkpoint: the first holds the characters' start tiles");
            return;
        }
        std::map<std::string, std::string> owner;  // tile id -> the checkpoint that has it
        const size_t count = entry_.checkpoints.size();
        for (size_t i = 0; i < count; ++i) {
            const Json* raw = RawEntry("checkpoints", i);
            const std::string base = "/checkpoints/" + std::to_string(i);
            if (!raw) continue;
            const CheckpointEntry& entry = entry_.checkpoints[i];
            CheckpointBlueprint checkpoint;
            // Without a written mode the last checkpoint is the exit door and the others are rune
            // checkpoints. With four entries, 0 to 2 get runes and 3 the door. A lone checkpoint
            // stays a rune one, as it is the level start.
            checkpoint.mode = raw->contains("mode")
                                  ? entry.mode
                                  : (i + 1 == count && count > 1 ? Modes::exitDoor : Modes::runes);
            // A problem in another field marks the checkpoint as refused but does not stop the
            // checks, so its tiles are still claimed and its runes and messages looked at.
            bool ok = !problems_.Has(base);
            if (problems_.Has(base + "/tiles")) continue;
            if (entry.tiles.size() != 3) {
                problems_.Add(base + "/tiles",
                              "a checkpoint needs exactly three tiles, one per character (1, 2, 3); found " +
                                  std::to_string(entry.tiles.size()));
                continue;
            }
            for (size_t n = 0; n < 3; ++n) {
                const std::string& id = entry.tiles[n];
                const std::string at = base + "/tiles/" + std::to_string(n);
                const int character = static_cast<int>(n) + 1;
                TileBlueprint* tile = Tile(id);
                if (!tile) {
                    problems_.Add(at, "no tile " + Quote(id));
                    ok = false;
                    continue;
                }
                // One map serves all checkpoints, so this also catches a tile listed twice in the
                // same checkpoint, with the message pointing back at that checkpoint.
                auto [other, fresh] = owner.emplace(id, base);
                if (!fresh) {
                    problems_.Add(at,
                                  "tile " + Quote(id) + " is already a checkpoint tile, at " + other->second);
                    ok = false;
                    continue;
                }
                // 0 means the tile belongs to nobody. A tile that already has a character may be
                // used only at that character's position: position 0 is character 1, position 2 is
                // character 3.
                if (tile->playerSpecificTile != 0 && tile->playerSpecificTile != character) {
                    problems_.Add(at, "tile " + Quote(id) + " belongs to character " +
                                          std::to_string(tile->playerSpecificTile) +
                                          ", but a checkpoint's tile " + std::to_string(character) +
                                          " is character " + std::to_string(character) + "'s");
                    ok = false;
                    continue;
                }
                // Written to the level's own tile, so the pad is bound to its character from here
                // on, even if the checkpoint is refused below.
                tile->playerSpecificTile = character;
                checkpoint.tiles[n] = id;
            }
            // With &= the call on the right is made even when ok is false already. Writing "ok &&
            // ReadRunes(...)" would skip it and hide its problems until the next run.
            ok &= ReadRunes(entry, base, i == 0, checkpoint);
            ok &= ReadMessages(entry, base, checkpoint);
            checkpoint.autoActivateButtons = entry.autoActivateButtons;
            checkpoint.fewestMoves = entry.fewestMoves;
            checkpoint.showcase = entry.showcase;
            if (i == 0 && entry.fewestMoves != 0) {
                problems_.Add(base + "/fewestMoves",
                              "the first checkpoint holds the start tiles and ends no section");
                ok = false;
            }
            // Leaving one out moves the later checkpoints up, while Section checks indexes against
            // the written list. The two numberings agree only as long as no checkpoint was
            // refused.
            if (ok) level_.checkpoints.push_back(checkpoint);
        }
        // Published in one piece at the end; until then the duplicate checks above work on the
        // local map. Each entry lasts even if its checkpoint was refused, so a button on such a
        // tile is still reported.
        checkpointTiles_ = std::move(owner);
    }

    // Rune targets: three points, one per pad, for a rune checkpoint after the
    // level start only; without them each rune rises kRuneRise above its pad.
    bool ReadRunes(const CheckpointEntry& entry, const std::string& base, bool levelStart,
                   CheckpointBlueprint& checkpoint) {
        const std::string at = base + "/runeTargets";
        if (problems_.Has(at)) return false;
        // An empty list counts as no list. The default targets are filled in for every mode and
        // for the level start too, so the array never depends on the kind of checkpoint. A pad at
        // y = 2 gets its target at y = 5.
        if (entry.runeTargets.empty()) {
            for (size_t n = 0; n < 3; ++n)
                if (const TileBlueprint* tile = Tile(checkpoint.tiles[n]))
                    checkpoint.runeTargets[n] = tile->at + glm::vec3(0, kRuneRise, 0);
            return true;
        }
        if (checkpoint.mode != Modes::runes || levelStart) {
            problems_.Add(at, levelStart ? "the level start is never solved, so it has no runes"
                                         : "only a rune checkpoint has runes");
            return false;
        }
        if (entry.runeTargets.size() != 3) {
            problems_.Add(at, "three points are needed, one per pad; found " +
                                  std::to_string(entry.runeTargets.size()));
            return false;
        }
        for (size_t n = 0; n < 3; ++n) checkpoint.runeTargets[n] = entry.runeTargets[n];
        return true;
    }

    // The messages without a problem join the checkpoint; false when any has one.
    bool ReadMessages(const CheckpointEntry& entry, const std::string& base,
                      CheckpointBlueprint& checkpoint) {
        bool ok = true;
        for (size_t m = 0; m < entry.messages.size(); ++m) {
            const std::string at = base + "/messages/" + std::to_string(m);
            // Runs before the test below on purpose: it must look at every message, and the
            // problems it adds are part of what refuses the message.
            const bool arrows = ArrowsFound(entry.messages[m], at);
            if (problems_.Has(at) || !arrows)
                ok = false;
            else
                checkpoint.messages.push_back(entry.messages[m]);
        }
        return ok;
    }

    // A section index as written: -1 for the first checkpoint played for,
    // else a checkpoint of the level.
    bool Section(int& index, const std::string& at) {
        // Counts the written checkpoints, not the accepted ones, because the indexes in the file
        // refer to those.
        const int count = static_cast<int>(entry_.checkpoints.size());
        if (index == -1) {
            // The index is replaced in place. Three checkpoints give 1, the first after the start;
            // a lone checkpoint gives 0. An empty list would leave -1, which is why the events and
            // buttons ask only when the list has entries.
            index = std::min(1, count - 1);
            return true;
        }
        if (index >= 0 && index < count) return true;
        problems_.Add(at,
                      std::to_string(index) + " is out of range (0 to " + std::to_string(count - 1) + ")");
        return false;
    }

    // Each written event adds exactly one number to eventPlaces_, also when it is refused, so that
    // a button's index can be looked up directly. Any new early exit from the loop has to add its
    // -1 as well.
    void ReadEvents() {
        for (size_t i = 0; i < entry_.events.size(); ++i) {
            const std::string base = "/events/" + std::to_string(i);
            if (!RawEntry("events", i)) {
                eventPlaces_.push_back(-1);
                continue;
            }
            // A copy, because Section and the mechanism check take references and may change the
            // indexes, while entry_ stays as written.
            EventBlueprint event = entry_.events[i];
            bool ok = !problems_.Has(base);
            if (!entry_.checkpoints.empty()) ok &= Section(event.checkpoint, base + "/checkpoint");
            for (size_t a = 0; a < event.actions.size(); ++a) {
                EventActionBlueprint& action = event.actions[a];
                const std::string at = base + "/actions/" + std::to_string(a);
                using Actions = GroundButtonEvent::AvailableActions;
                switch (action.action) {
                    case Actions::HighlightCheckpointButtons:
                        // Here -1 means that the key is missing. It must be caught before Section,
                        // which would quietly turn it into a real checkpoint.
                        if (action.checkpoint == -1) {
                            problems_.Add(at + "/checkpoint", "missing: the checkpoint whose pads light up");
                            ok = false;
                        } else {
                            ok &= Section(action.checkpoint, at + "/checkpoint");
                        }
                        break;
                    case Actions::LeverControlledAction:
                    case Actions::TriggerAnimator:
                        break;
                }
                ok &= mechanisms_.CheckEventAction(action, at);
            }
            // The size before the push is the place the event is about to get, so these two lines
            // have to stay in this order.
            eventPlaces_.push_back(ok ? static_cast<int>(level_.events.size()) : -1);
            if (ok) level_.events.push_back(event);
        }
    }

    void ReadButtons() {
        std::map<std::string, std::string> taken;  // tile id -> the button entry on it
        // Marks the written events that a button names, in the written numbering; the loop at the
        // end reports the unmarked ones.
        std::vector<bool> joined(entry_.events.size(), false);
        for (size_t i = 0; i < entry_.buttons.size(); ++i) {
            const std::string base = "/buttons/" + std::to_string(i);
            if (!RawEntry("buttons", i) || problems_.Has(base)) continue;
            ButtonBlueprint button = entry_.buttons[i];
            bool ok = true;
            if (!Tile(button.tile)) {
                problems_.Add(base + "/tile", "no tile " + Quote(button.tile));
                ok = false;
            } else if (auto pad = checkpointTiles_.find(button.tile); pad != checkpointTiles_.end()) {
                problems_.Add(base + "/tile",
                              "tile " + Quote(button.tile) + " has its checkpoint's pad, at " + pad->second);
                ok = false;
            } else if (auto [other, fresh] = taken.emplace(button.tile, base); !fresh) {
                problems_.Add(base + "/tile",
                              "tile " + Quote(button.tile) + " has a button already, at " + other->second);
                ok = false;
            }
            // The mechanism check is made only for a button whose tile has passed, while the
            // checks after it run in any case.
            if (ok) ok &= mechanisms_.CheckButton(button, base);
            if (!entry_.checkpoints.empty()) ok &= Section(button.checkpoint, base + "/checkpoint");
            if (button.event != -1) {
                // -1 means no event and is handled above, so any other negative number is a
                // mistake. The negative test has to come first, since the cast would turn it into
                // a huge index.
                if (button.event < 0 || static_cast<size_t>(button.event) >= eventPlaces_.size()) {
                    problems_.Add(base + "/event", "no event " + std::to_string(button.event) +
                                                       " (the level has " +
                                                       std::to_string(entry_.events.size()) + ")");
                    ok = false;
                } else {
                    joined[static_cast<size_t>(button.event)] = true;
                    // Changes the written index into the place in the level. If the second of
                    // three events was refused, eventPlaces_ is 0, -1, 1, and a button naming
                    // event 2 gets 1.
                    button.event = eventPlaces_[static_cast<size_t>(button.event)];
                    // A button of a refused event is dropped without a message, because the
                    // event's own problem explains it.
                    ok &= button.event >= 0;
                }
            }
            if (ok) level_.buttons.push_back(button);
        }
        // An event that was already reported is passed over, so its author sees the first cause
        // only.
        for (size_t e = 0; e < joined.size(); ++e)
            if (!joined[e] && !problems_.Has("/events/" + std::to_string(e)))
                problems_.Add("/events/" + std::to_string(e),
                              "no button names this event, so it can never fire");
    }

    // A laser bridge names a checkpoint of the level.
    void CheckSections() {
        // A laser bridge may leave its checkpoint at -1, and that value is kept as it is here,
        // unlike in Section. With no checkpoints at all, any written index is out of range.
        const int count = static_cast<int>(entry_.checkpoints.size());
        for (size_t i = 0; i < level_.tiles.size(); ++i) {
            const TileBlueprint& tile = level_.tiles[i];
            const std::string field = pointers_[i] + "/checkpoint";
            if (tile.kind != TileType::LaserBridge || tile.checkpoint == -1 || problems_.Has(field)) continue;
            if (tile.checkpoint < 0 || tile.checkpoint >= count)
                problems_.Add(field, std::to_string(tile.checkpoint) + " is out of range (0 to " +
                                         std::to_string(count - 1) + ")");
        }
    }

    void ReadCameras() {
        for (size_t i = 0; i < entry_.cameras.size(); ++i) {
            const Json* raw = RawEntry("cameras", i);
            const std::string base = "/cameras/" + std::to_string(i);
            if (!raw || problems_.Has(base)) continue;
            CameraBlueprint camera = entry_.cameras[i];
            // Only an absent key gets this value, so it follows the written distance: a distance
            // of 10 gives 14. A distance written for portrait is left alone.
            if (!raw->contains("portraitDistance")) camera.portraitDistance = camera.distance * 1.4f;
            level_.cameras.push_back(camera);
        }
    }

    // The tutorials and the stuck arrangements, with the names they use checked.
    void ReadTutorials() {
        // Both are copied whole before the check, so entries with problems stay in the level here;
        // only the problem list shows that they are wrong.
        level_.tutorials = entry_.tutorials;
        level_.stuck = entry_.stuck;
        TutorialNames names;
        names.tile = [this](const std::string& id) { return Tile(id) != nullptr; };
        // Looks at the accepted pots, not the written ones, so a tutorial that names a refused pot
        // is reported as well.
        names.pot = [this](const std::string& id) {
            return std::any_of(level_.pots.begin(), level_.pots.end(),
                               [&id](const PotBlueprint& pot) { return pot.id == id; });
        };
        // A lever has no id of its own in this lookup: it is named by the tile it stands on.
        names.lever = [this](const std::string& id) {
            const std::vector<LeverBlueprint>& levers = level_.mechanisms.levers;
            return std::any_of(levers.begin(), levers.end(),
                               [&id](const LeverBlueprint& lever) { return lever.tile == id; });
        };
        names.moveable = [this](const std::string& id) {
            return level_.mechanisms.FindMoveable(id) != nullptr;
        };
        names.message = [this](const MessageBlueprint& message, const std::string& at) {
            return ArrowsFound(message, at);
        };
        // Counts the accepted checkpoints, while Section counts the written ones. The two differ
        // when a checkpoint was refused.
        names.checkpoints = static_cast<int>(level_.checkpoints.size());
        CheckTutorials(level_.tutorials, level_.stuck, names, problems_);
    }

    // The last checkpoint's door: as written, or one without pieces.
    // The booth's script names the level's tiles and the door's pieces.
    void ReadAutoActionsEntry() {
        const Json* raw = Raw("autoActions");
        if (!raw) return;
        const auto isTile = [this](const std::string& id) { return Tile(id) != nullptr; };
        // Null when the level has no door, either because none is called for or because it was
        // refused. The pointer leads into level_ and is meant for this call only.
        const DoorBlueprint* door = level_.door ? &*level_.door : nullptr;
        level_.autoActions = ReadAutoActions(*raw, "/autoActions", isTile, door, problems_);
    }

    void ReadDoorEntry() {
        const bool lastIsDoor = !level_.checkpoints.empty() &&
                                level_.checkpoints.size() == entry_.checkpoints.size() &&
                                level_.checkpoints.back().mode == Modes::exitDoor;
        if (const Json* raw = Raw("door")) {
            DoorBlueprint door;
            // lastIsDoor goes along so that the door can be judged by the checkpoint it belongs
            // to. The door reaches the level only when ReadDoor succeeds.
            if (ReadDoor(*raw, "/door", lastIsDoor, door, problems_)) level_.door = std::move(door);
        } else if (lastIsDoor) {
            level_.door = DoorBlueprint{};
        }
    }

    // The small mechanisms.

    // Each arrow of a message points at a tile of the level, for one character or more.
    bool ArrowsFound(const MessageBlueprint& message, const std::string& base) {
        // The result covers only the problems found here. One reported while loading is skipped
        // without making it false, so ReadMessages also asks Has about the whole message.
        bool ok = true;
        for (size_t a = 0; a < message.arrows.size(); ++a) {
            const ArrowBlueprint& arrow = message.arrows[a];
            const std::string at = base + "/arrows/" + std::to_string(a);
            if (!problems_.Has(at + "/tile") && !Tile(arrow.tile)) {
                problems_.Add(at + "/tile", "no tile " + Quote(arrow.tile));
                ok = false;
            }
            if (!problems_.Has(at + "/playerRequired") && arrow.playerRequired.empty()) {
                problems_.Add(at + "/playerRequired", "name the characters (1 to 3) that may stand there");
                ok = false;
            }
        }
        return ok;
    }

    // What a tile is already that keeps it from being a mechanism's plain
    // tile; empty when it is plain floor.
    std::string TileInUse(const TileBlueprint& tile) {
        // The answer is written to follow the words "tile <id>" in a message. The kind is tested
        // first, so a tile that is already a bridge or a laser bridge is named by its kind.
        if (tile.kind != TileType::Generic) return "is a " + std::string(EnumName(tile.kind));
        if (auto pad = checkpointTiles_.find(tile.id); pad != checkpointTiles_.end())
            return "is a checkpoint's tile, at " + pad->second;
        // Only accepted ladders, portals and buttons are in these lists, so a tile named by a
        // refused entry still counts as plain.
        for (const LinkBlueprint& ladder : level_.ladders)
            if (ladder.first == tile.id || ladder.second == tile.id) return "is a ladder's end";
        for (const LinkBlueprint& portal : level_.portals)
            if (portal.first == tile.id || portal.second == tile.id) return "is a portal's doorway";
        for (const ButtonBlueprint& button : level_.buttons)
            if (button.tile == tile.id) return "has a button";
        return {};
    }

    // Looks at x and z only, so a step up or down does not matter. A tile is not side by side with
    // itself, since both distances are 0, nor with a diagonal neighbour.
    static bool SideBySide(const glm::vec3& a, const glm::vec3& b) {
        const float dx = std::fabs(b.x - a.x);
        const float dz = std::fabs(b.z - a.z);
        return (std::fabs(dx - 1) < 0.01f && dz < 0.01f) || (std::fabs(dz - 1) < 0.01f && dx < 0.01f);
    }

    // A bridge turns a plain tile into a CollapseBridge between two tiles
    // side by side with it.
    void ReadBridges() {
        std::map<std::string, std::string> taken;  // tile id -> the bridge entry on it
        for (size_t i = 0; i < entry_.bridges.size(); ++i) {
            const std::string base = "/bridges/" + std::to_string(i);
            if (!RawEntry("bridges", i) || problems_.Has(base)) continue;
            const BridgeEntry& entry = entry_.bridges[i];
            problems_.Name(base, "bridge", entry.tile);
            TileBlueprint* tile = Tile(entry.tile);
            if (!tile) {
                problems_.Add(base + "/tile", "no tile " + Quote(entry.tile));
                continue;
            }
            // A kind that is refused is reported already, at the tile.
            if (problems_.Has(pointers_[index_[entry.tile]] + "/kind")) continue;
            if (const std::string use = TileInUse(*tile); !use.empty()) {
                problems_.Add(base + "/tile", "tile " + Quote(entry.tile) + " " + use +
                                                  ": a collapsing bridge is a plain tile");
                continue;
            }
            // A tile that an earlier entry turned into a bridge is caught above by its kind. This
            // catches the case where the earlier entry claimed the tile but was refused for its
            // ends.
            if (auto [other, fresh] = taken.emplace(entry.tile, base); !fresh) {
                problems_.Add(base + "/tile",
                              "tile " + Quote(entry.tile) + " is a bridge already, at " + other->second);
                continue;
            }
            if (entry.ends.size() != 2) {
                problems_.Add(base + "/ends", "expected the two tiles at its ends, found " +
                                                  std::to_string(entry.ends.size()));
                continue;
            }
            bool ok = true;
            for (size_t e = 0; e < 2; ++e) {
                const std::string at = base + "/ends/" + std::to_string(e);
                const TileBlueprint* end = Tile(entry.ends[e]);
                if (!end) {
                    problems_.Add(at, "no tile " + Quote(entry.ends[e]));
                    ok = false;
                } else if (end == tile || !SideBySide(end->at, tile->at)) {
                    problems_.Add(at, "tile " + Quote(entry.ends[e]) +
                                          " is not side by side with the bridge " + Quote(entry.tile));
                    ok = false;
                }
            }
            if (!ok) continue;
            if (entry.ends[0] == entry.ends[1]) {
                problems_.Add(base + "/ends", "the two ends are one tile, " + Quote(entry.ends[0]));
                continue;
            }
            // The kind changes only after every check has passed, so a refused bridge leaves a
            // plain tile behind. From here on TileInUse sees the tile as taken.
            tile->kind = TileType::CollapseBridge;
            level_.bridges.push_back({entry.tile, {entry.ends[0], entry.ends[1]}});
        }
    }

    // An id for a ladder middle or a pot: one that no tile, pot or ladder middle has.
    bool FreeId(const std::string& id, const std::string& at) {
        // Also claims the id for the caller, so it is called once per entry. The claim holds even
        // if the entry is refused for another reason later.
        if (problems_.Has(at)) return false;
        if (!ValidId(id)) {
            problems_.Add(at, Quote(id) + " is not an id: use letters, digits and _ , - only");
            return false;
        }
        if (Tile(id)) {
            problems_.Add(at, "duplicate id " + Quote(id) + ": a tile has this id");
            return false;
        }
        // Stores the entry's pointer without its last part: "/pots/2/id" becomes "/pots/2". The
        // caller therefore has to pass the pointer of the id field itself.
        if (auto [other, fresh] = otherIds_.emplace(id, at.substr(0, at.rfind('/'))); !fresh) {
            problems_.Add(at, "duplicate id " + Quote(id) + " (also at " + other->second + ")");
            return false;
        }
        return true;
    }

    // The place of ladder entry `index` among the ladders read; -1 when it was refused.
    int LadderPlace(size_t index) const {
        // Works because each refused ladder has a problem under its pointer. With ladder 1 of
        // three refused, index 2 gives place 1 and index 1 gives -1. It must be called after
        // ReadLinks.
        if (problems_.Has("/ladders/" + std::to_string(index))) return -1;
        int place = 0;
        for (size_t i = 0; i < index; ++i)
            if (!problems_.Has("/ladders/" + std::to_string(i))) ++place;
        return place;
    }

    // A ladder middle stands against the middle of its ladder's face, turned
    // towards the foot, as the ladder itself is drawn.
    void ReadLadderMiddles() {
        std::map<int, std::string> onLadder;  // ladder index -> the middle on it
        for (size_t i = 0; i < entry_.ladderMiddles.size(); ++i) {
            const std::string base = "/ladderMiddles/" + std::to_string(i);
            if (!RawEntry("ladderMiddles", i)) continue;
            const LadderMiddleEntry& entry = entry_.ladderMiddles[i];
            // Called ahead of the general problem check so that the id is claimed even when
            // another field of the entry is wrong.
            if (!FreeId(entry.id, base + "/id")) continue;
            problems_.Name(base, "ladder middle", entry.id);
            if (problems_.Has(base)) continue;
            const std::string at = base + "/ladder";
            const int count = static_cast<int>(entry_.ladders.size());
            if (entry.ladder < 0 || entry.ladder >= count) {
                problems_.Add(at, "no ladder " + std::to_string(entry.ladder) + " (the level has " +
                                      std::to_string(count) + ")");
                continue;
            }
            const int place = LadderPlace(static_cast<size_t>(entry.ladder));
            // No message is needed: the ladder's own problem is the cause and has been reported.
            if (place < 0) continue;
            const LinkBlueprint& ladder = level_.ladders[static_cast<size_t>(place)];
            const TileBlueprint* a = Tile(ladder.first);
            const TileBlueprint* b = Tile(ladder.second);
            if (!a || !b) continue;
            // A ladder may be written from either end, so the lower one is picked here. The
            // heights cannot be equal, because ReadLinks refused any ladder whose ends round to no
            // difference.
            const TileBlueprint& foot = a->at.y < b->at.y ? *a : *b;
            const TileBlueprint& top = a->at.y < b->at.y ? *b : *a;
            const float span = top.at.y - foot.at.y;
            // Rounded like the height check in ReadLinks: a climb of 1.4 is 1 and has no middle,
            // while 1.5 rounds to 2 and has one.
            if (math::RoundHalfToEven(span) < 2) {
                problems_.Add(at, "ladder " + std::to_string(entry.ladder) +
                                      " climbs one level: only a ladder of two levels or more has a middle");
                continue;
            }
            if (auto [other, fresh] = onLadder.emplace(entry.ladder, base); !fresh) {
                problems_.Add(at, "ladder " + std::to_string(entry.ladder) + " has a middle already, at " +
                                      other->second);
                continue;
            }
            // The blueprint gets the place among the accepted ladders, while onLadder above is
            // keyed by the written index. Both are unique per ladder, but they are not
            // interchangeable.
            level_.ladderMiddles.push_back(MiddleOf(entry.id, static_cast<size_t>(place), foot.at, top.at));
        }
    }

    static LadderMiddleBlueprint MiddleOf(const std::string& id, size_t ladder, const glm::vec3& foot,
                                          const glm::vec3& top) {
        // The ladder stands on the face between its ends, a little out from it,
        // facing the foot; one straight above its foot stands at the foot's far edge.
        constexpr float kOut = 0.06f;
        // Height is left out so that reach is the ground distance and facing stays level.
        const glm::vec3 across{top.x - foot.x, 0, top.z - foot.z};
        const float reach = glm::length(across);
        // Dividing by a reach near 0 would blow up, so a ladder straight above its foot gets a
        // fixed direction instead.
        const glm::vec3 facing = reach > 0.01f ? -across / reach : glm::vec3(0, 0, -1);
        // Half a unit from the foot towards the top, then 0.06 back. A foot at (0, 0, 0) and a top
        // at (1, 2, 0) give x = 0.44, and y = 1 from the next line. With the top at (0, 3, 0) the
        // place is z = 0.45 and y = 1.5.
        glm::vec3 at = reach > 0.01f ? foot + across * (0.5f / reach) + facing * kOut : foot - facing * 0.45f;
        at.y = (foot.y + top.y) / 2;
        LadderMiddleBlueprint middle;
        middle.id = id;
        middle.ladder = ladder;
        middle.at = at;
        // The angle whose sine goes with x and cosine with z, so 0 looks along +z. In the first
        // example facing is (-1, 0, 0) and the yaw -90; straight up it is 180.
        middle.yaw = glm::degrees(std::atan2(facing.x, facing.z));
        middle.span = top.y - foot.y;
        return middle;
    }

    // Pots with their collectables, numbered from 0 without a gap.
    void ReadPots() {
        std::map<int, std::string> holders;  // collectable ID -> the pot entry that holds it
        // Once a pot is refused its number may be unknown, and a gap could be that pot's fault.
        // The gap check is then skipped instead of blaming another pot.
        bool numbered = true;                // every pot's collectable is known, to check their numbers
        for (size_t i = 0; i < entry_.pots.size(); ++i) {
            const std::string base = "/pots/" + std::to_string(i);
            const Json* raw = RawEntry("pots", i);
            const PotBlueprint& pot = entry_.pots[i];
            if (!raw || !FreeId(pot.id, base + "/id")) {
                numbered = false;
                continue;
            }
            problems_.Name(base, "pot", pot.id);
            if (!pot.ridesOn.empty() && !Tile(pot.ridesOn))
                problems_.Add(base + "/ridesOn", "no tile " + Quote(pot.ridesOn));
            // Asked after the ridesOn check so that a problem added just above refuses the pot
            // too.
            if (problems_.Has(base)) {
                numbered = false;
                continue;
            }
            if (!pot.hasCollectable) {
                // The raw entry is asked because pot.ID always has some value. A written number on
                // a pot that holds nothing is reported and the pot left out.
                if (raw->contains("ID"))
                    problems_.Add(base + "/ID",
                                  "only a pot with \"hasCollectable\" true holds a collectable");
                else
                    level_.pots.push_back(pot);
                continue;
            }
            if (auto [other, fresh] = holders.emplace(pot.ID, base); !fresh) {
                problems_.Add(base + "/ID", "collectable " + std::to_string(pot.ID) + " is in the pot at " +
                                                other->second + " already");
                continue;
            }
            level_.pots.push_back(pot);
        }
        if (!numbered) return;
        int expected = 0;
        // The map is sorted by number, so the first mismatch is the first gap: with 0, 1 and 3 the
        // loop meets 3 while expecting 2. Duplicates were removed above and Describe refuses
        // negative numbers.
        for (const auto& [id, pointer] : holders) {
            if (id != expected) {
                problems_.Add(pointer + "/ID",
                              "collectable " + std::to_string(id) + " leaves out " +
                                  std::to_string(expected) +
                                  ": a level's collectables are numbered from 0 without a gap");
                return;
            }
            ++expected;
        }
        // After a run without gaps the next expected number equals the count, and it is 0 when no
        // pot holds anything. When a pot was refused or a gap found, the field keeps its default.
        level_.collectables = expected;
    }

    // A reference to the caller's JSON; Raw and RawEntry hand out pointers into it.
    const Json& root_;
    LevelBlueprint& level_;
    ContentProblems& problems_;
    // Kept as loaded. The steps copy what they change, so its lists go on matching the indexes
    // used in the file.
    LevelEntry entry_;
    std::map<std::string, size_t> index_;                 // tile id -> place in level_.tiles
    std::vector<std::string> pointers_;                   // where each tile of level_.tiles was written
    std::set<std::string> floorIds_;                      // ids the height map made
    std::map<std::string, std::string> entryOf_;          // tile id -> the tiles entry that names it
    std::map<std::string, std::string> checkpointTiles_;  // tile id -> the checkpoint that has it
    std::vector<int> eventPlaces_;  // events entry -> its place in level_.events, -1 when refused
    std::map<std::string, std::string> otherIds_;  // pot and ladder-middle id -> the entry that names it
    std::map<std::string, std::string> wallIds_;   // wall id -> the blockers entry that has it
    // Declared last, so the maps its callbacks use are constructed before it and destroyed after
    // it.
    MechanismReader mechanisms_;
};

}  // namespace

void TileBlueprint::Describe(Fields& f) {
    f("id", id).Required();
    // Not marked as required, because an entry without a place is the way to change a floor tile;
    // ReadTiles reports it when the floor has no such tile. This method also runs a second time on
    // the floor tile itself.
    f("at", at).Range(-kMaxCoordinate, kMaxCoordinate);
    f("kind", kind);
    f("yaw", yaw);
    TileSettings::Describe(f);
    f("checkpoint", checkpoint);
    f("note", note);
}

// Describes only shapes and ranges. Whether the arrows point at tiles that exist is left to
// ArrowsFound, which knows the level.
void MessageBlueprint::Describe(Fields& f) {
    f("messageType", messageType);
    f("player", player).Range(1, 3);
    f("messageKey", messageKey).Required("the localisation key of the text");
    f("canMovePlayersWhileActive", canMovePlayersWhileActive);
    f("canSwitchPlayersWhileActive", canSwitchPlayersWhileActive).Range(1, 3, "characters 1 to 3");
    f("canMovePlayersOnClose", canMovePlayersOnClose);
    f("canSwitchPlayersOnClose", canSwitchPlayersOnClose).Range(1, 3, "characters 1 to 3");
    f("appearDelay", appearDelay).Min(0, "seconds");
    f("dismissAfterTime", dismissAfterTime);
    f("dismissDelay", dismissDelay).Min(0, "seconds");
    // Each arrow is described by ArrowBlueprint::Describe, and its problems lie under
    // "/arrows/<n>" of the message, where ArrowsFound looks for them.
    f("arrows", arrows);
    f("audioClip", audioClip);
    f("note", note);
}

void ArrowBlueprint::Describe(Fields& f) {
    f("tile", tile).Required("the tile the arrow points at");
    // The key must be written and each number be 1 to 3. An empty list is caught afterwards by
    // ArrowsFound.
    f("playerRequired", playerRequired)
        .Required("the characters that may stand there, as [1, 2]")
        .Range(1, 3, "characters 1 to 3");
    f("note", note);
}

void PotBlueprint::Describe(Fields& f) {
    f("id", id).Required();
    f("at", at).Required("where it stands, [x, y, z]").Range(-kMaxCoordinate, kMaxCoordinate);
    f("yaw", yaw);
    f("hasCollectable", hasCollectable);
    // Optional here, because only a pot with a collectable may have it. ReadPots checks that link,
    // the duplicates and the gaps.
    f("ID", ID).Min(0);
    f("smashSound", smashSound);
    f("shinySound", shinySound);
    f("triggersAchievement", triggersAchievement);
    f("achievement", achievement);
    f("collectionDelay", collectionDelay).Min(0, "seconds");
    f("ridesOn", ridesOn);
    f("note", note);
}

void ButtonBlueprint::Describe(Fields& f) {
    f("tile", tile).Required();
    // Starts at 0, unlike the other character fields, because a button may be open to anyone.
    f("player", player).Range(0, 3, "0 anyone, 1 to 3");
    f("oneWay", oneWay);
    f("releaseDelay", releaseDelay).Min(0, "seconds");
    f("onSound", onSound);
    f("offSound", offSound);
    f("checkpoint", checkpoint);
    // An index into the written events. ReadButtons replaces it with the place in the level, so
    // the blueprint's value may differ from the file's.
    f("event", event);
    f("controlledByMe", controlledByMe);
    f("note", note);
}

void EventActionBlueprint::Describe(Fields& f) {
    f("action", action);
    f("waitBeforeAction", waitBeforeAction).Min(0, "seconds");
    // Needed only by the action that lights up checkpoint buttons, so it is not required here;
    // ReadEvents reports it when that action lacks it.
    f("checkpoint", checkpoint);
    f("wall", wall);
    DescribeTargets(f);
    f("note", note);
}

void EventBlueprint::Describe(Fields& f) {
    // May be left at -1, which Section turns into the first checkpoint after the start.
    f("checkpoint", checkpoint);
    f("actions", actions);
    f("note", note);
}

void CameraBlueprint::Describe(Fields& f) {
    f("at", at).Range(-kMaxCoordinate, kMaxCoordinate);
    f("yaw", yaw);
    f("pitch", pitch).Between(-90, 90, "degrees");
    f("distance", distance).Above(0);
    // Optional: ReadCameras derives it from the distance when the key is absent.
    f("portraitDistance", portraitDistance).Above(0);
    f("timeToNext", timeToNext).Min(0, "seconds");
    f("FOV", FOV).Between(0, 180, "degrees");
    f("note", note);
}

// A plain search from the front, giving the first match or null. The reader's index is gone once
// reading has finished, so each call walks the list. The pointer goes stale when the tiles vector
// changes.
const TileBlueprint* LevelBlueprint::FindTile(std::string_view id) const {
    for (const TileBlueprint& tile : tiles)
        if (tile.id == id) return &tile;
    return nullptr;
}

// Always returns a level, even a partial one, so the caller has to look at the problems before
// using it.
LevelBlueprint ReadLevel(const Json& root, ContentProblems& problems) {
    LevelBlueprint level;
    // The scene is the file name without folder and last extension: "levels/forest.json" gives
    // "forest". It is set before any check, so a refused level still has its name.
    level.scene = std::filesystem::path(problems.file()).stem().string();
    // The reader looks up keys directly on the root, so anything but an object has to stop here.
    if (!root.is_object()) {
        problems.Add("", "expected an object holding the level, found " + fields::TypeName(root));
        return level;
    }
    LevelReader(root, level, problems).Read();
    return level;
}

namespace {

// Takes the problems out of the collector, so it belongs at the very end, after the last check has
// had its chance to add one.
LevelLoad Finish(LevelBlueprint level, ContentProblems& problems) {
    return {std::move(level), problems.Take()};
}

}  // namespace

LevelLoad ParseLevel(std::string_view text, const std::string& file) {
    ContentProblems problems(file);
    std::optional<Json> root = ParseContentJson(text, problems);
    // Text that cannot be parsed gives a default level; the parser has the problems collector to
    // explain why.
    LevelBlueprint level = root ? ReadLevel(*root, problems) : LevelBlueprint{};
    // Needed for the default level, which never went through ReadLevel. For a parsed one it sets
    // the same name again.
    level.scene = std::filesystem::path(file).stem().string();
    return Finish(std::move(level), problems);
}

// Reads the file and leaves the rest to ParseLevel. The problems carry only the file's name,
// without its folder.
LevelLoad LoadLevelFile(const std::filesystem::path& path) {
    ContentProblems problems(path.filename().string());
    std::optional<std::string> text = ReadContentText(path, problems);
    // A file that cannot be read still yields a level with its scene name, so the caller can
    // handle this failure like any other load with problems.
    if (!text) {
        LevelBlueprint level;
        level.scene = path.stem().string();
        return Finish(std::move(level), problems);
    }
    return ParseLevel(*text, problems.file());
}

}  // namespace trio
