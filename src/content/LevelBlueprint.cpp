#include "content/LevelBlueprint.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/store/DataFolder.h"

namespace trio {

namespace {

using TileType = Waypoint::TileType;
using Modes = Checkpoint::CheckpointModes;

// A ladder or portal entry as written: ["a", "b"], or
// {"tiles": ["a", "b"], "active": false} when the link starts switched off.
struct LinkEntry {
    std::string first;
    std::string second;
    bool active = true;
    bool objectForm = false;
};

}  // namespace

template <>
struct FieldCodec<LinkEntry> {
    static Json Write(const LinkEntry& link) {
        Json pair = Json::array({link.first, link.second});
        if (link.active) return pair;
        return Json{{"tiles", pair}, {"active", false}};
    }
    static bool Read(const Json& v, LinkEntry& out, std::string& error) {
        static const char* kShape =
            "expected two tile ids, as [\"a\", \"b\"] or {\"tiles\": [\"a\", \"b\"], \"active\": false}";
        const Json* pair = &v;
        out.objectForm = v.is_object();
        if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it)
                if (it.key() != "tiles" && it.key() != "active" && it.key() != "note") {
                    error = "unknown field \"" + it.key() + "\"";
                    return false;
                }
            if (v.contains("active")) {
                if (!v["active"].is_boolean()) {
                    error = "active: expected true or false, found " + fields::TypeName(v["active"]);
                    return false;
                }
                out.active = v["active"].get<bool>();
            }
            if (v.contains("note") && !v["note"].is_string()) {
                error = "note: expected a string";
                return false;
            }
            if (!v.contains("tiles")) {
                error = "missing tiles: " + std::string(kShape);
                return false;
            }
            pair = &v["tiles"];
        }
        if (!pair->is_array() || pair->size() != 2 || !(*pair)[0].is_string() || !(*pair)[1].is_string()) {
            error = kShape;
            return false;
        }
        out.first = (*pair)[0].get<std::string>();
        out.second = (*pair)[1].get<std::string>();
        return true;
    }
};

namespace {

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

struct BlockerEntry {
    std::vector<std::string> between;
    glm::vec3 center{0};
    glm::vec3 size{0};
    std::string note;

    void Describe(Fields& f) {
        f("between", between);
        f("center", center);
        f("size", size);
        f("note", note);
    }
};

struct CheckpointEntry {
    Modes mode = Modes::runes;
    std::vector<std::string> tiles;
    std::vector<glm::vec3> runeTargets;
    bool autoActivateButtons = true;
    std::vector<MessageBlueprint> messages;
    std::string note;

    void Describe(Fields& f) {
        f("mode", mode);
        f("tiles", tiles);
        f("runeTargets", runeTargets);
        f("autoActivateButtons", autoActivateButtons);
        f("messages", messages);
        f("note", note);
    }
};

// Where a rune flies when no target is written: this far above its pad.
constexpr float kRuneRise = 3;

struct LevelEntry {
    std::string note;
    std::string title;
    float playerSpeed = 3.5f;
    FloorEntry floor;
    std::vector<TileBlueprint> tiles;
    std::vector<LinkEntry> ladders;
    std::vector<LinkEntry> portals;
    std::vector<BlockerEntry> blockers;
    std::vector<CheckpointEntry> checkpoints;
    std::vector<ButtonBlueprint> buttons;
    std::vector<EventBlueprint> events;
    std::vector<CameraBlueprint> cameras;

    void Describe(Fields& f) {
        f("note", note);
        f("title", title);
        f("playerSpeed", playerSpeed);
        f("floor", floor);
        f("tiles", tiles);
        f("ladders", ladders);
        f("portals", portals);
        f("blockers", blockers);
        f("checkpoints", checkpoints);
        f("buttons", buttons);
        f("events", events);
        f("cameras", cameras);
    }
};

// How a tile kind gets into a level file.
enum class KindUse { Written, ByLadder, ByPortal, NotYet };

KindUse UseOf(TileType kind) {
    switch (kind) {
        case TileType::LadderBottom:
        case TileType::LadderTop:
            return KindUse::ByLadder;
        case TileType::PortalDoor:
        case TileType::Portal:
            return KindUse::ByPortal;
        case TileType::Lever:
        case TileType::CollapseBridge:
        case TileType::LadderMiddle:
        case TileType::Sled:
            return KindUse::NotYet;
        default:
            return KindUse::Written;
    }
}

std::string Quote(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Point(const glm::vec3& p) {
    return "(" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + ")";
}

// How far from the origin anything of a level may lie, in units.
constexpr float kMaxCoordinate = 10000;

constexpr const char* kPlaceRange = "each coordinate must lie between -10000 and 10000";

// A place or size a level can hold: finite and within kMaxCoordinate on each axis.
bool Finite(const glm::vec3& v) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > kMaxCoordinate) return false;
    return true;
}

bool Whole(float v) {
    return std::isfinite(v) && std::floor(v) == v;
}

// Ids are short names that scripts and messages can quote: letters, digits and _ , -.
bool ValidId(const std::string& id) {
    if (id.empty()) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != ',' && c != '-') return false;
    return true;
}

// The floor's ids name its tiles by their x and z: "3,-1".
std::string FloorId(float x, float z) {
    return std::to_string(static_cast<long>(x)) + "," + std::to_string(static_cast<long>(z));
}

// Where a tile stands, to 1/100 of a unit, to find two tiles at one place.
std::tuple<long, long, long> PlaceKey(const glm::vec3& p) {
    return {std::lround(p.x * 100), std::lround(p.y * 100), std::lround(p.z * 100)};
}

class Checker {
  public:
    Checker(const std::string& file, std::vector<LevelProblem>& problems)
        : file_(file), problems_(problems) {}

    void Add(const std::string& pointer, const std::string& message) {
        problems_.push_back({file_, pointer, 0, 0, message});
    }
    // A problem the field loader found, as "/path: what".
    void AddFieldError(const std::string& error) {
        size_t split = error.find(": ");
        if (split == std::string::npos)
            Add("", error);
        else
            Add(error.substr(0, split), error.substr(split + 2));
    }
    // Text that is not JSON: where the parser stopped and why.
    void Malformed(std::string_view text, const Json::parse_error& e) {
        size_t end = std::min<size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        int line = 1;
        size_t lineStart = 0;
        for (size_t i = 0; i < end; ++i)
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        std::string what = e.what();
        size_t column = what.find("column ");
        size_t reason = column == std::string::npos ? std::string::npos : what.find(": ", column);
        what = reason == std::string::npos ? what : what.substr(reason + 2);
        problems_.push_back(
            {file_, "", line, static_cast<int>(end - lineStart) + 1, "malformed JSON: " + what});
    }
    // Whether a problem was already found at pointer or inside it.
    bool Has(const std::string& pointer) const {
        for (const LevelProblem& p : problems_)
            if (p.pointer == pointer || p.pointer.starts_with(pointer + "/")) return true;
        return false;
    }

  private:
    const std::string& file_;
    std::vector<LevelProblem>& problems_;
};

template <NamedEnum E>
bool Named(E value) {
    return !EnumName(value).empty();
}

class LevelReader {
  public:
    LevelReader(const Json& root, LevelLoad& load, Checker& check)
        : root_(root), level_(load.level), check_(check) {}

    void Read() {
        Fields f = Fields::Loader(root_);
        entry_.Describe(f);
        for (const std::string& error : f.errors()) check_.AddFieldError(error);
        for (const std::string& key : f.UnknownKeys()) check_.Add("/" + key, "unknown field");

        level_.title = entry_.title;
        level_.playerSpeed = entry_.playerSpeed;
        if (!(std::isfinite(entry_.playerSpeed) && entry_.playerSpeed > 0) && !check_.Has("/playerSpeed"))
            check_.Add("/playerSpeed", Number(entry_.playerSpeed) + " is out of range: it must be above 0");

        ReadFloor();
        ReadTiles();
        CheckTiles();
        ReadLinks("/ladders", entry_.ladders, level_.ladders, true);
        ReadLinks("/portals", entry_.portals, level_.portals, false);
        ReadBlockers();
        ReadCheckpoints();
        CheckSections();
        ReadEvents();
        ReadButtons();
        ReadCameras();
    }

    // Names the tile in every problem of a tile entry, so it can be found by its id too.
    void NameTiles(std::vector<LevelProblem>& problems) const {
        for (LevelProblem& p : problems) {
            if (!p.pointer.starts_with("/tiles/")) continue;
            size_t end = p.pointer.find('/', 7);
            std::string base = p.pointer.substr(0, end);
            if (p.pointer == base + "/id") continue;
            auto it = entryIds_.find(base);
            if (it != entryIds_.end() && p.message.find(Quote(it->second)) == std::string::npos)
                p.message += " (tile " + Quote(it->second) + ")";
        }
    }

  private:
    const Json* Raw(const char* key) const {
        auto it = root_.find(key);
        return it == root_.end() ? nullptr : &*it;
    }
    const Json* RawEntry(const char* key, size_t index) const {
        const Json* list = Raw(key);
        if (!list || !list->is_array() || index >= list->size()) return nullptr;
        const Json& entry = (*list)[index];
        return entry.is_object() ? &entry : nullptr;
    }

    void AddTile(const TileBlueprint& tile, const std::string& pointer) {
        index_[tile.id] = level_.tiles.size();
        pointers_.push_back(pointer);
        level_.tiles.push_back(tile);
    }
    TileBlueprint* Tile(const std::string& id) {
        auto it = index_.find(id);
        return it == index_.end() ? nullptr : &level_.tiles[it->second];
    }

    // The height map: one character per tile, '0' to '9' its height above the
    // origin, '.' or ' ' no tile. The first row is the far one (highest z).
    void ReadFloor() {
        if (!Raw("floor") || check_.Has("/floor")) return;
        const FloorEntry& floor = entry_.floor;
        if (!Whole(floor.origin.x) || !Whole(floor.origin.z) || !Finite(floor.origin)) {
            check_.Add("/floor/origin", std::string("x and z must be whole numbers and ") + kPlaceRange +
                                            ", found " + Point(floor.origin));
            return;
        }
        const size_t rows = floor.rows.size();
        for (size_t r = 0; r < rows; ++r) {
            const std::string& row = floor.rows[r];
            const float z = floor.origin.z + static_cast<float>(rows - 1 - r);
            for (size_t c = 0; c < row.size(); ++c) {
                const char ch = row[c];
                if (ch == '.' || ch == ' ') continue;
                const std::string pointer = "/floor/rows/" + std::to_string(r);
                if (ch < '0' || ch > '9') {
                    check_.Add(pointer, "column " + std::to_string(c + 1) + ": '" + std::string(1, ch) +
                                            "' is not a height (0 to 9) or '.'");
                    continue;
                }
                TileBlueprint tile;
                const float x = floor.origin.x + static_cast<float>(c);
                tile.id = FloorId(x, z);
                tile.at = {x, floor.origin.y + static_cast<float>(ch - '0'), z};
                if (!Finite(tile.at)) {
                    check_.Add(pointer, "column " + std::to_string(c + 1) +
                                            ": the tile lies too far out: " + kPlaceRange);
                    break;
                }
                tile.surface = floor.surface;
                floorIds_.insert(tile.id);
                AddTile(tile, pointer);
            }
        }
    }

    // The tiles list: new tiles with "at", and tiles of the floor (named by
    // their id, without "at") given other fields.
    void ReadTiles() {
        for (size_t i = 0; i < entry_.tiles.size(); ++i) {
            const Json* raw = RawEntry("tiles", i);
            if (!raw) continue;
            const std::string base = "/tiles/" + std::to_string(i);
            const TileBlueprint& tile = entry_.tiles[i];
            if (!raw->contains("id")) {
                check_.Add(base + "/id", "missing");
                continue;
            }
            if (check_.Has(base + "/id")) continue;
            if (!ValidId(tile.id)) {
                check_.Add(base + "/id",
                           Quote(tile.id) + " is not an id: use letters, digits and _ , - only");
                continue;
            }
            entryIds_[base] = tile.id;
            auto seen = entryOf_.find(tile.id);
            if (seen != entryOf_.end()) {
                check_.Add(base + "/id",
                           "duplicate id " + Quote(tile.id) + " (also at " + seen->second + ")");
                continue;
            }
            entryOf_[tile.id] = base;
            if (raw->contains("at")) {
                if (floorIds_.contains(tile.id)) {
                    check_.Add(base + "/id",
                               "duplicate id " + Quote(tile.id) + ": the floor has a tile with this id");
                    continue;
                }
                AddTile(tile, base);
                if (!check_.Has(base + "/at") && !Finite(tile.at))
                    check_.Add(base + "/at", Point(tile.at) + " is out of range: " + kPlaceRange);
            } else if (TileBlueprint* floorTile = Tile(tile.id); floorTile && floorIds_.contains(tile.id)) {
                // The entry's fields over the floor tile's; its problems are reported already.
                Fields f = Fields::Loader(*raw);
                floorTile->Describe(f);
                pointers_[index_[tile.id]] = base;
            } else {
                check_.Add(base + "/at",
                           "missing, and the floor has no tile " + Quote(tile.id) + " to add to");
            }
        }
    }

    void CheckTiles() {
        std::map<std::tuple<long, long, long>, size_t> places;
        for (size_t i = 0; i < level_.tiles.size(); ++i) {
            TileBlueprint& tile = level_.tiles[i];
            const std::string& base = pointers_[i];
            if (base.starts_with("/tiles/")) CheckFields(tile, base);
            if (check_.Has(base + "/at") || !Finite(tile.at)) continue;
            auto [place, fresh] = places.emplace(PlaceKey(tile.at), i);
            if (!fresh)
                check_.Add(base.starts_with("/tiles/") ? base + "/at" : base,
                           "tile " + Quote(tile.id) + " stands where tile " +
                               Quote(level_.tiles[place->second].id) + " does, at " + Point(tile.at));
        }
    }

    void CheckFields(TileBlueprint& tile, const std::string& base) {
        const Json* raw = RawEntry("tiles", std::stoul(base.substr(7)));
        auto range = [&](const char* field, int value, int low, int high) {
            if ((value < low || value > high) && !check_.Has(base + "/" + field))
                check_.Add(base + "/" + field, std::to_string(value) + " is out of range (" +
                                                   std::to_string(low) + " to " + std::to_string(high) + ")");
        };
        range("playerSpecificTile", tile.playerSpecificTile, 0, 3);
        range("playerRequiredForAchievement", tile.playerRequiredForAchievement, 0, 3);
        if (tile.animClip < 0 && !check_.Has(base + "/animClip"))
            check_.Add(base + "/animClip",
                       std::to_string(tile.animClip) + " is out of range: it must be 0 or more");
        if (!(std::isfinite(tile.collectionDelay) && tile.collectionDelay >= 0) &&
            !check_.Has(base + "/collectionDelay"))
            check_.Add(base + "/collectionDelay",
                       Number(tile.collectionDelay) + " is out of range: it must be 0 or more seconds");
        if (!std::isfinite(tile.yaw) && !check_.Has(base + "/yaw")) check_.Add(base + "/yaw", "out of range");
        if (!Named(tile.surface) && !check_.Has(base + "/surface"))
            check_.Add(base + "/surface",
                       std::to_string(static_cast<int>(tile.surface)) + " is not a surface");
        if (!Named(tile.achievement) && !check_.Has(base + "/achievement"))
            check_.Add(base + "/achievement",
                       std::to_string(static_cast<int>(tile.achievement)) + " is not an achievement");

        if (check_.Has(base + "/kind")) return;
        if (!Named(tile.kind)) {
            check_.Add(base + "/kind", std::to_string(static_cast<int>(tile.kind)) + " is not a tile kind");
            return;
        }
        const std::string kind = Quote(EnumName(tile.kind));
        switch (UseOf(tile.kind)) {
            case KindUse::ByLadder:
                check_.Add(base + "/kind", kind + " is made by a ladder: list the tile in \"ladders\"");
                return;
            case KindUse::ByPortal:
                check_.Add(base + "/kind", kind + " is made by a portal: list the tile in \"portals\"");
                return;
            case KindUse::NotYet:
                check_.Add(base + "/kind", kind + " cannot be built from level files yet");
                return;
            case KindUse::Written:
                break;
        }
        if (tile.kind == TileType::LaserBridge) {
            if ((tile.playerSpecificTile < 1 || tile.playerSpecificTile > 3) &&
                !check_.Has(base + "/playerSpecificTile"))
                check_.Add(base + "/playerSpecificTile",
                           "a laser bridge needs the character it carries (1, 2 or 3)");
            if (raw && !raw->contains("surface")) tile.surface = WaypointGlobals::SurfaceTypes::Laser;
        }
    }

    // A link names two different tiles that exist; a ladder's ends differ in height.
    void ReadLinks(const char* key, const std::vector<LinkEntry>& entries, std::vector<LinkBlueprint>& out,
                   bool ladder) {
        std::map<std::string, std::string> doorways;
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::string base = std::string(key) + "/" + std::to_string(i);
            if (check_.Has(base)) continue;
            const LinkEntry& link = entries[i];
            const std::string ids = link.objectForm ? base + "/tiles" : base;
            const TileBlueprint* ends[2] = {Tile(link.first), Tile(link.second)};
            const std::string* names[2] = {&link.first, &link.second};
            bool found = true;
            for (int e = 0; e < 2; ++e)
                if (!ends[e]) {
                    check_.Add(ids + "/" + std::to_string(e), "no tile " + Quote(*names[e]));
                    found = false;
                }
            if (!found) continue;
            if (ends[0] == ends[1]) {
                check_.Add(base, std::string(ladder ? "a ladder" : "a portal pair") +
                                     " joins two different tiles, not " + Quote(link.first) + " with itself");
                continue;
            }
            if (ladder && math::RoundHalfToEven(ends[1]->at.y - ends[0]->at.y) == 0) {
                check_.Add(base, "both ends at one height (y = " + Number(ends[0]->at.y) +
                                     "): a ladder climbs at least one level");
                continue;
            }
            if (!ladder) {
                bool reused = false;
                for (int e = 0; e < 2; ++e) {
                    auto [other, fresh] = doorways.emplace(*names[e], base);
                    if (!fresh) {
                        check_.Add(ids + "/" + std::to_string(e),
                                   "tile " + Quote(*names[e]) + " is already a doorway, at " + other->second);
                        reused = true;
                    }
                }
                if (reused) continue;
            }
            out.push_back({link.first, link.second, link.active});
        }
    }

    // A wall between two side-by-side tiles, or a box given by its centre and size.
    void ReadBlockers() {
        for (size_t i = 0; i < entry_.blockers.size(); ++i) {
            const Json* raw = RawEntry("blockers", i);
            const std::string base = "/blockers/" + std::to_string(i);
            if (!raw || check_.Has(base)) continue;
            const BlockerEntry& blocker = entry_.blockers[i];
            const bool between = raw->contains("between");
            const bool box = raw->contains("center") || raw->contains("size");
            if (between && box) {
                check_.Add(base, "give either \"between\" or \"center\" and \"size\", not both");
            } else if (between) {
                Wall(blocker, base);
            } else if (box) {
                if (!raw->contains("center") || !raw->contains("size")) {
                    check_.Add(base + (raw->contains("center") ? "/size" : "/center"), "missing");
                } else if (!Finite(blocker.center)) {
                    check_.Add(base + "/center", Point(blocker.center) + " is out of range: " + kPlaceRange);
                } else if (!Finite(blocker.size) || blocker.size.x <= 0 || blocker.size.y <= 0 ||
                           blocker.size.z <= 0) {
                    check_.Add(base + "/size",
                               Point(blocker.size) +
                                   " is out of range: each side must be above 0 and at most 10000");
                } else {
                    level_.blockers.push_back({blocker.center, blocker.size});
                }
            } else {
                check_.Add(base, "missing \"between\" (two tile ids), or \"center\" and \"size\"");
            }
        }
    }

    void Wall(const BlockerEntry& blocker, const std::string& base) {
        if (blocker.between.size() != 2) {
            check_.Add(base + "/between",
                       "expected two tile ids, found " + std::to_string(blocker.between.size()));
            return;
        }
        const TileBlueprint* ends[2] = {Tile(blocker.between[0]), Tile(blocker.between[1])};
        bool found = true;
        for (int e = 0; e < 2; ++e)
            if (!ends[e]) {
                check_.Add(base + "/between/" + std::to_string(e), "no tile " + Quote(blocker.between[e]));
                found = false;
            }
        if (!found) return;
        const glm::vec3 a = ends[0]->at;
        const glm::vec3 b = ends[1]->at;
        const float dx = std::fabs(b.x - a.x);
        const float dz = std::fabs(b.z - a.z);
        const bool alongX = std::fabs(dx - 1) < 0.01f && dz < 0.01f;
        const bool alongZ = std::fabs(dz - 1) < 0.01f && dx < 0.01f;
        if (!alongX && !alongZ) {
            check_.Add(base + "/between", "tiles " + Quote(blocker.between[0]) + " and " +
                                              Quote(blocker.between[1]) + " are not side by side");
            return;
        }
        // From the lower tile's standing height to one unit above the higher one.
        const float low = std::min(a.y, b.y);
        const float high = std::max(a.y, b.y) + 1;
        const glm::vec3 center{(a.x + b.x) / 2, (low + high) / 2, (a.z + b.z) / 2};
        const glm::vec3 size = alongX ? glm::vec3(0.1f, high - low, 1) : glm::vec3(1, high - low, 0.1f);
        level_.blockers.push_back({center, size});
    }

    void ReadCheckpoints() {
        if (entry_.checkpoints.empty()) {
            if (!check_.Has("/checkpoints"))
                check_.Add(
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
            checkpoint.mode = raw->contains("mode")
                                  ? entry.mode
                                  : (i + 1 == count && count > 1 ? Modes::exitDoor : Modes::runes);
            bool ok = !check_.Has(base);
            if (raw->contains("mode") && !check_.Has(base + "/mode") && !Named(entry.mode)) {
                check_.Add(base + "/mode", std::to_string(static_cast<int>(entry.mode)) + " is not a mode");
                ok = false;
            }
            if (check_.Has(base + "/tiles")) continue;
            if (entry.tiles.size() != 3) {
                check_.Add(base + "/tiles",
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
                    check_.Add(at, "no tile " + Quote(id));
                    ok = false;
                    continue;
                }
                auto [other, fresh] = owner.emplace(id, base);
                if (!fresh) {
                    check_.Add(at,
                               "tile " + Quote(id) + " is already a checkpoint tile, at " + other->second);
                    ok = false;
                    continue;
                }
                if (tile->playerSpecificTile != 0 && tile->playerSpecificTile != character) {
                    check_.Add(at, "tile " + Quote(id) + " belongs to character " +
                                       std::to_string(tile->playerSpecificTile) +
                                       ", but a checkpoint's tile " + std::to_string(character) +
                                       " is character " + std::to_string(character) + "'s");
                    ok = false;
                    continue;
                }
                tile->playerSpecificTile = character;
                checkpoint.tiles[n] = id;
            }
            ok &= ReadRunes(entry, base, i == 0, checkpoint);
            ok &= ReadMessages(entry, base, checkpoint);
            checkpoint.autoActivateButtons = entry.autoActivateButtons;
            if (ok) level_.checkpoints.push_back(checkpoint);
        }
        checkpointTiles_ = std::move(owner);
    }

    // Rune targets: three points, one per pad, for a rune checkpoint after the
    // level start only; without them each rune rises kRuneRise above its pad.
    bool ReadRunes(const CheckpointEntry& entry, const std::string& base, bool levelStart,
                   CheckpointBlueprint& checkpoint) {
        const std::string at = base + "/runeTargets";
        if (check_.Has(at)) return false;
        if (entry.runeTargets.empty()) {
            for (size_t n = 0; n < 3; ++n)
                if (const TileBlueprint* tile = Tile(checkpoint.tiles[n]))
                    checkpoint.runeTargets[n] = tile->at + glm::vec3(0, kRuneRise, 0);
            return true;
        }
        if (checkpoint.mode != Modes::runes || levelStart) {
            check_.Add(at, levelStart ? "the level start is never solved, so it has no runes"
                                      : "only a rune checkpoint has runes");
            return false;
        }
        if (entry.runeTargets.size() != 3) {
            check_.Add(at, "three points are needed, one per pad; found " +
                               std::to_string(entry.runeTargets.size()));
            return false;
        }
        for (size_t n = 0; n < 3; ++n) {
            if (!Finite(entry.runeTargets[n])) {
                check_.Add(at + "/" + std::to_string(n),
                           Point(entry.runeTargets[n]) + " is out of range: " + kPlaceRange);
                return false;
            }
            checkpoint.runeTargets[n] = entry.runeTargets[n];
        }
        return true;
    }

    bool ReadMessages(const CheckpointEntry& entry, const std::string& base,
                      CheckpointBlueprint& checkpoint) {
        bool ok = true;
        for (size_t m = 0; m < entry.messages.size(); ++m) {
            const std::string at = base + "/messages/" + std::to_string(m);
            if (check_.Has(at)) {
                ok = false;
                continue;
            }
            const MessageBlueprint& message = entry.messages[m];
            bool fine = true;
            if (!Named(message.messageType)) {
                check_.Add(at + "/messageType",
                           std::to_string(static_cast<int>(message.messageType)) + " is not a message type");
                fine = false;
            }
            if (message.messageKey.empty()) {
                check_.Add(at + "/messageKey", "missing: the localisation key of the text");
                fine = false;
            }
            if (message.player < 1 || message.player > 3) {
                check_.Add(at + "/player", std::to_string(message.player) + " is out of range (1 to 3)");
                fine = false;
            }
            for (size_t c = 0; c < message.canSwitchPlayersWhileActive.size(); ++c) {
                const int who = message.canSwitchPlayersWhileActive[c];
                if (who < 1 || who > 3) {
                    check_.Add(at + "/canSwitchPlayersWhileActive/" + std::to_string(c),
                               std::to_string(who) + " is not a character (1 to 3)");
                    fine = false;
                }
            }
            auto seconds = [&](const char* field, float value) {
                if (std::isfinite(value) && value >= 0) return true;
                check_.Add(at + "/" + field,
                           Number(value) + " is out of range: it must be 0 or more seconds");
                return false;
            };
            fine &= seconds("appearDelay", message.appearDelay);
            fine &= seconds("dismissDelay", message.dismissDelay);
            if (fine) checkpoint.messages.push_back(message);
            ok &= fine;
        }
        return ok;
    }

    // A section index as written: -1 for the first checkpoint played for,
    // else a checkpoint of the level.
    bool Section(int& index, const std::string& at) {
        const int count = static_cast<int>(entry_.checkpoints.size());
        if (index == -1) {
            index = std::min(1, count - 1);
            return true;
        }
        if (index >= 0 && index < count) return true;
        check_.Add(at, std::to_string(index) + " is out of range (0 to " + std::to_string(count - 1) + ")");
        return false;
    }

    void ReadEvents() {
        for (size_t i = 0; i < entry_.events.size(); ++i) {
            const std::string base = "/events/" + std::to_string(i);
            if (!RawEntry("events", i) || check_.Has(base)) continue;
            EventBlueprint event = entry_.events[i];
            bool ok = entry_.checkpoints.empty() || Section(event.checkpoint, base + "/checkpoint");
            for (size_t a = 0; a < event.actions.size(); ++a) {
                EventActionBlueprint& action = event.actions[a];
                const std::string at = base + "/actions/" + std::to_string(a);
                using Actions = GroundButtonEvent::AvailableActions;
                if (!std::isfinite(action.waitBeforeAction) || action.waitBeforeAction < 0) {
                    check_.Add(
                        at + "/waitBeforeAction",
                        Number(action.waitBeforeAction) + " is out of range: it must be 0 or more seconds");
                    ok = false;
                }
                switch (action.action) {
                    case Actions::HighlightCheckpointButtons:
                        if (action.checkpoint == -1) {
                            check_.Add(at + "/checkpoint", "missing: the checkpoint whose pads light up");
                            ok = false;
                        } else {
                            ok &= Section(action.checkpoint, at + "/checkpoint");
                        }
                        break;
                    case Actions::LeverControlledAction:
                        ok &= CheckLinks(action.ladders, level_.ladders.size(), at + "/ladders", "ladder");
                        ok &= CheckLinks(action.portals, level_.portals.size(), at + "/portals", "portal");
                        if (action.ladders.empty() && action.portals.empty()) {
                            check_.Add(at, "nothing to switch on: name ladders or portals");
                            ok = false;
                        }
                        if (!std::isfinite(action.enableDelay) || action.enableDelay < 0) {
                            check_.Add(at + "/enableDelay",
                                       Number(action.enableDelay) +
                                           " is out of range: it must be 0 or more seconds");
                            ok = false;
                        }
                        break;
                    case Actions::TriggerAnimator:
                        check_.Add(at + "/action",
                                   "\"TriggerAnimator\" needs an animation that level files cannot name yet");
                        ok = false;
                        break;
                    default:
                        check_.Add(at + "/action",
                                   std::to_string(static_cast<int>(action.action)) + " is not an action");
                        ok = false;
                        break;
                }
            }
            eventPlaces_.push_back(ok ? static_cast<int>(level_.events.size()) : -1);
            if (ok) level_.events.push_back(event);
        }
    }

    bool CheckLinks(const std::vector<int>& links, size_t count, const std::string& at, const char* what) {
        bool ok = true;
        for (size_t k = 0; k < links.size(); ++k)
            if (links[k] < 0 || static_cast<size_t>(links[k]) >= count) {
                check_.Add(at + "/" + std::to_string(k), "no " + std::string(what) + " " +
                                                             std::to_string(links[k]) + " (the level has " +
                                                             std::to_string(count) + ")");
                ok = false;
            }
        return ok;
    }

    void ReadButtons() {
        std::map<std::string, std::string> taken;  // tile id -> the button entry on it
        std::vector<bool> joined(entry_.events.size(), false);
        for (size_t i = 0; i < entry_.buttons.size(); ++i) {
            const std::string base = "/buttons/" + std::to_string(i);
            if (!RawEntry("buttons", i) || check_.Has(base)) continue;
            ButtonBlueprint button = entry_.buttons[i];
            bool ok = true;
            if (button.tile.empty()) {
                check_.Add(base + "/tile", "missing");
                ok = false;
            } else if (!Tile(button.tile)) {
                check_.Add(base + "/tile", "no tile " + Quote(button.tile));
                ok = false;
            } else if (auto pad = checkpointTiles_.find(button.tile); pad != checkpointTiles_.end()) {
                check_.Add(base + "/tile",
                           "tile " + Quote(button.tile) + " has its checkpoint's pad, at " + pad->second);
                ok = false;
            } else if (auto [other, fresh] = taken.emplace(button.tile, base); !fresh) {
                check_.Add(base + "/tile",
                           "tile " + Quote(button.tile) + " has a button already, at " + other->second);
                ok = false;
            }
            if (button.player < 0 || button.player > 3) {
                check_.Add(base + "/player",
                           std::to_string(button.player) + " is out of range (0 anyone, 1 to 3)");
                ok = false;
            }
            if (!std::isfinite(button.releaseDelay) || button.releaseDelay < 0) {
                check_.Add(base + "/releaseDelay",
                           Number(button.releaseDelay) + " is out of range: it must be 0 or more seconds");
                ok = false;
            }
            if (!entry_.checkpoints.empty()) ok &= Section(button.checkpoint, base + "/checkpoint");
            if (button.event != -1) {
                if (button.event < 0 || static_cast<size_t>(button.event) >= eventPlaces_.size()) {
                    check_.Add(base + "/event", "no event " + std::to_string(button.event) +
                                                    " (the level has " +
                                                    std::to_string(entry_.events.size()) + ")");
                    ok = false;
                } else {
                    joined[static_cast<size_t>(button.event)] = true;
                    button.event = eventPlaces_[static_cast<size_t>(button.event)];
                    ok &= button.event >= 0;
                }
            }
            if (ok) level_.buttons.push_back(button);
        }
        for (size_t e = 0; e < joined.size(); ++e)
            if (!joined[e] && !check_.Has("/events/" + std::to_string(e)))
                check_.Add("/events/" + std::to_string(e),
                           "no button names this event, so it can never fire");
    }

    // A laser bridge names a checkpoint of the level.
    void CheckSections() {
        const int count = static_cast<int>(entry_.checkpoints.size());
        for (size_t i = 0; i < level_.tiles.size(); ++i) {
            const TileBlueprint& tile = level_.tiles[i];
            const std::string field = pointers_[i] + "/checkpoint";
            if (tile.kind != TileType::LaserBridge || tile.checkpoint == -1 || check_.Has(field)) continue;
            if (tile.checkpoint < 0 || tile.checkpoint >= count)
                check_.Add(field, std::to_string(tile.checkpoint) + " is out of range (0 to " +
                                      std::to_string(count - 1) + ")");
        }
    }

    void ReadCameras() {
        for (size_t i = 0; i < entry_.cameras.size(); ++i) {
            const Json* raw = RawEntry("cameras", i);
            const std::string base = "/cameras/" + std::to_string(i);
            if (!raw || check_.Has(base)) continue;
            CameraBlueprint camera = entry_.cameras[i];
            if (!raw->contains("portraitDistance")) camera.portraitDistance = camera.distance * 1.4f;
            auto require = [&](const char* field, float value, bool inRange, const char* range) {
                if (std::isfinite(value) && inRange) return true;
                check_.Add(base + "/" + field, Number(value) + " is out of range: " + range);
                return false;
            };
            bool ok = true;
            if (!Finite(camera.at)) {
                check_.Add(base + "/at", Point(camera.at) + " is out of range: " + kPlaceRange);
                ok = false;
            }
            ok &= require("yaw", camera.yaw, true, "it must be a number of degrees");
            ok &= require("pitch", camera.pitch, camera.pitch > -90 && camera.pitch < 90,
                          "it must lie between -90 and 90 degrees");
            ok &= require("distance", camera.distance, camera.distance > 0, "it must be above 0");
            ok &= require("portraitDistance", camera.portraitDistance, camera.portraitDistance > 0,
                          "it must be above 0");
            ok &= require("timeToNext", camera.timeToNext, camera.timeToNext >= 0,
                          "it must be 0 or more seconds");
            ok &= require("FOV", camera.FOV, camera.FOV > 0 && camera.FOV < 180,
                          "it must lie between 0 and 180 degrees");
            if (ok) level_.cameras.push_back(camera);
        }
    }

    const Json& root_;
    LevelBlueprint& level_;
    Checker& check_;
    LevelEntry entry_;
    std::map<std::string, size_t> index_;                 // tile id -> place in level_.tiles
    std::vector<std::string> pointers_;                   // where each tile of level_.tiles was written
    std::set<std::string> floorIds_;                      // ids the height map made
    std::map<std::string, std::string> entryOf_;          // tile id -> the tiles entry that names it
    std::map<std::string, std::string> entryIds_;         // tiles entry -> its id
    std::map<std::string, std::string> checkpointTiles_;  // tile id -> the checkpoint that has it
    std::vector<int> eventPlaces_;  // events entry -> its place in level_.events, -1 when refused
};

}  // namespace

std::string LevelProblem::Text() const {
    if (line > 0) return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
    if (pointer.empty()) return file + ": " + message;
    return file + " " + pointer + ": " + message;
}

void TileBlueprint::Describe(Fields& f) {
    f("id", id);
    f("at", at);
    f("kind", kind);
    f("yaw", yaw);
    f("playerSpecificTile", playerSpecificTile);
    f("animClip", animClip);
    f("canBoostIn", canBoostIn);
    f("canBoostOut", canBoostOut);
    f("walkable", walkable);
    f("surface", surface);
    f("triggersAchievement", triggersAchievement);
    f("achievement", achievement);
    f("playerRequiredForAchievement", playerRequiredForAchievement);
    f("collectionDelay", collectionDelay);
    f("checkpoint", checkpoint);
    f("note", note);
}

void MessageBlueprint::Describe(Fields& f) {
    f("messageType", messageType);
    f("player", player);
    f("messageKey", messageKey);
    f("canMovePlayersWhileActive", canMovePlayersWhileActive);
    f("canSwitchPlayersWhileActive", canSwitchPlayersWhileActive);
    f("appearDelay", appearDelay);
    f("dismissAfterTime", dismissAfterTime);
    f("dismissDelay", dismissDelay);
    f("note", note);
}

void ButtonBlueprint::Describe(Fields& f) {
    f("tile", tile);
    f("player", player);
    f("oneWay", oneWay);
    f("releaseDelay", releaseDelay);
    f("onSound", onSound);
    f("offSound", offSound);
    f("checkpoint", checkpoint);
    f("event", event);
    f("note", note);
}

void EventActionBlueprint::Describe(Fields& f) {
    f("action", action);
    f("waitBeforeAction", waitBeforeAction);
    f("checkpoint", checkpoint);
    f("ladders", ladders);
    f("portals", portals);
    f("enableDelay", enableDelay);
    f("note", note);
}

void EventBlueprint::Describe(Fields& f) {
    f("checkpoint", checkpoint);
    f("actions", actions);
    f("note", note);
}

void CameraBlueprint::Describe(Fields& f) {
    f("at", at);
    f("yaw", yaw);
    f("pitch", pitch);
    f("distance", distance);
    f("portraitDistance", portraitDistance);
    f("timeToNext", timeToNext);
    f("FOV", FOV);
    f("note", note);
}

const TileBlueprint* LevelBlueprint::FindTile(std::string_view id) const {
    for (const TileBlueprint& tile : tiles)
        if (tile.id == id) return &tile;
    return nullptr;
}

LevelLoad ParseLevel(std::string_view text, const std::string& file) {
    LevelLoad load;
    load.level.scene = std::filesystem::path(file).stem().string();
    Checker check(file, load.problems);
    Json root;
    // The parser says where the text goes wrong only through its exception; this is the boundary.
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        check.Malformed(text, e);
        return load;
    }
    if (!root.is_object()) {
        check.Add("", "expected an object holding the level, found " + fields::TypeName(root));
        return load;
    }
    LevelReader reader(root, load, check);
    reader.Read();
    reader.NameTiles(load.problems);
    return load;
}

LevelLoad LoadLevelFile(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    FileRead file = ReadWholeFile(path);
    if (file.state != FileRead::State::Read) {
        LevelLoad load;
        load.level.scene = path.stem().string();
        std::string why = file.state == FileRead::State::Missing ? "no such file" : file.error;
        load.problems.push_back({name, "", 0, 0, "cannot be read: " + why});
        return load;
    }
    return ParseLevel(std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()),
                      name);
}

}  // namespace trio
