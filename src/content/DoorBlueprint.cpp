#include "content/DoorBlueprint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <utility>

#include "engine/core/Fields.h"
#include "mechanisms/DoorLayout.h"

namespace trio {

namespace {

using Pieces = DoorPiece::Pieces;

// The largest lock a door holds, in cells each way.
constexpr int kMostCells = 8;
// How far from the origin a door may stand, in units.
constexpr float kMaxCoordinate = 10000;

// The entry as written; "at" and "yaw" are optional and read by hand.
struct DoorEntry {
    glm::vec3 at{0};
    float yaw = 0;
    int columns = 0;
    int rows = 0;
    std::vector<DoorPieceBlueprint> pieces;
    Color unlitColor{0.5f, 0.5f, 0.5f, 1};
    Color gemColor = Color::Black();
    std::string openSound = "event:/SFX/InGame/Door Open";
    std::string unlockSound = "event:/SFX/InGame/Door Unlock";
    std::string celebrationSound = "event:/SFX/InGame/Celebration";
    int fewestMoves = 0;
    std::string note;

    void Describe(Fields& f) {
        f("at", at).Range(-kMaxCoordinate, kMaxCoordinate);
        f("yaw", yaw);
        f("columns", columns).Range(1, kMostCells);
        f("rows", rows).Range(1, kMostCells);
        f("pieces", pieces);
        f("unlitColor", unlitColor);
        f("gemColor", gemColor);
        f("openSound", openSound);
        f("unlockSound", unlockSound);
        f("celebrationSound", celebrationSound);
        f("fewestMoves", fewestMoves).Range(1, kMostDesignedMoves, "turns");
        f("note", note);
    }
};

bool Whole(float v) {
    return std::isfinite(v) && std::floor(v) == v;
}

// A place on the lock's face, to 1/100 of a cell, so that openings that meet
// fall on one key.
int64_t PlaceKey(const glm::vec2& p) {
    return (std::lround(p.x * 100) + (1 << 20)) * (int64_t{1} << 22) + std::lround(p.y * 100) + (1 << 20);
}

// Searches the turns of the pieces for one that solves the lock. Pieces are
// taken row by row; an arrangement is given up as soon as a stone piece has a
// channel that can no longer meet anything. Every opening of every piece at
// every turn is worked out once.
class PuzzleSearch {
  public:
    PuzzleSearch(const DoorBlueprint& door, size_t budget) : budget_(budget) {
        for (const DoorPieceBlueprint& piece : door.pieces) pieces_.push_back(&piece);
        std::sort(pieces_.begin(), pieces_.end(), [](const auto* a, const auto* b) {
            return std::pair(a->Row(), a->Column()) < std::pair(b->Row(), b->Column());
        });
        for (size_t i = 0; i < pieces_.size(); ++i) cells_[{pieces_[i]->Column(), pieces_[i]->Row()}] = i;
        for (const DoorPieceBlueprint* piece : pieces_) openings_.push_back(OpeningsByTurn(*piece));
        choice_.assign(pieces_.size(), 0);
        parent_.resize(pieces_.size() * 3);
    }

    DoorPuzzleCheck Run() {
        DoorPuzzleCheck check;
        check.solvable = Assign(0);
        check.tooLarge = !check.solvable && leaves_ > budget_;
        return check;
    }

  private:
    // A channel's openings as keys, and those on the piece's edge with the cell they face.
    struct Openings {
        std::vector<int64_t> keys;
        std::vector<std::pair<int64_t, glm::ivec2>> edge;
    };
    using Turn = std::array<Openings, 3>;

    // The turns worth trying: one for a piece that does not turn or has no
    // channel, two for a straight (a half turn looks the same), else four.
    static std::vector<Turn> OpeningsByTurn(const DoorPieceBlueprint& piece) {
        const int count =
            !piece.canRotate || piece.shape == Pieces::Empty ? 1 : (piece.shape == Pieces::Straight ? 2 : 4);
        std::vector<Turn> turns(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k)
            for (int c = 0; c < 3; ++c)
                for (const glm::vec2& opening : OpeningsOf(piece.shape, c, piece.stone > 0)) {
                    const glm::vec2 local = Turned(opening, piece.rotation + 90.0f * static_cast<float>(k));
                    const int64_t key = PlaceKey(piece.at + local);
                    Openings& out = turns[static_cast<size_t>(k)][static_cast<size_t>(c)];
                    out.keys.push_back(key);
                    if (std::fabs(std::fabs(local.x) - 0.5f) < 0.01f ||
                        std::fabs(std::fabs(local.y) - 0.5f) < 0.01f)
                        out.edge.push_back({key, glm::ivec2(glm::round(piece.at + local * 2.0f))});
                }
        return turns;
    }

    const Openings& OpeningsAt(size_t piece, int channel) const {
        return openings_[piece][static_cast<size_t>(choice_[piece])][static_cast<size_t>(channel)];
    }

    bool Assign(size_t index) {
        if (index == pieces_.size()) {
            ++leaves_;
            return Solved();
        }
        for (size_t turn = 0; turn < openings_[index].size(); ++turn) {
            if (leaves_ > budget_) return false;
            choice_[index] = static_cast<int>(turn);
            if (!AnyDeadChannel(index + 1) && Assign(index + 1)) return true;
        }
        return false;
    }

    // Whether something may meet an opening on a piece's edge: the cell it
    // faces holds a piece not turned yet (index `assigned` on), or one whose
    // turn has an opening there.
    bool MayMeet(int64_t key, const glm::ivec2& cell, size_t assigned) const {
        auto it = cells_.find({cell.x, cell.y});
        if (it == cells_.end()) return false;
        if (it->second >= assigned) return true;
        for (int c = 0; c < 3; ++c)
            for (int64_t other : OpeningsAt(it->second, c).keys)
                if (other == key) return true;
        return false;
    }

    // A stone piece among the turned ones (before `assigned`) has a channel
    // other than the stone's own, opening only on its edge, whose every
    // opening leads nowhere.
    bool AnyDeadChannel(size_t assigned) const {
        for (size_t p = 0; p < assigned; ++p) {
            if (pieces_[p]->stone <= 0) continue;
            for (int c = 0; c < 3; ++c) {
                if (c == pieces_[p]->fillChamber - 1) continue;
                const Openings& openings = OpeningsAt(p, c);
                if (openings.edge.size() != openings.keys.size()) continue;
                if (std::none_of(openings.edge.begin(), openings.edge.end(),
                                 [&](const auto& o) { return MayMeet(o.first, o.second, assigned); }))
                    return true;
            }
        }
        return false;
    }

    size_t Root(size_t c) {
        while (parent_[c] != c) c = parent_[c] = parent_[parent_[c]];
        return c;
    }

    // Every channel of every stone piece lies in one run of joined channels
    // with a stone's own channel: in the steady state it is full.
    bool Solved() {
        std::iota(parent_.begin(), parent_.end(), size_t{0});
        places_.clear();
        for (size_t p = 0; p < pieces_.size(); ++p)
            for (int c = 0; c < 3; ++c)
                for (int64_t key : OpeningsAt(p, c).keys)
                    places_.push_back({key, p * 3 + static_cast<size_t>(c)});
        std::sort(places_.begin(), places_.end());
        for (size_t i = 1; i < places_.size(); ++i)
            if (places_[i].first == places_[i - 1].first)
                parent_[Root(places_[i].second)] = Root(places_[i - 1].second);
        lit_.clear();
        for (size_t p = 0; p < pieces_.size(); ++p)
            if (pieces_[p]->stone > 0)
                lit_.push_back(Root(p * 3 + static_cast<size_t>(pieces_[p]->fillChamber - 1)));
        for (size_t p = 0; p < pieces_.size(); ++p) {
            if (pieces_[p]->stone <= 0) continue;
            for (size_t c = 0; c < 3; ++c)
                if (std::find(lit_.begin(), lit_.end(), Root(p * 3 + c)) == lit_.end()) return false;
        }
        return true;
    }

    size_t budget_;
    std::vector<const DoorPieceBlueprint*> pieces_;
    std::map<std::pair<int, int>, size_t> cells_;
    std::vector<std::vector<Turn>> openings_;  // by piece, by turn, by channel
    std::vector<int> choice_;
    size_t leaves_ = 0;
    // Scratch of the test of a whole arrangement.
    std::vector<size_t> parent_;
    std::vector<std::pair<int64_t, size_t>> places_;
    std::vector<size_t> lit_;
};

std::string Cell(const glm::vec2& at) {
    return "(" + ShownNumber(at.x) + ", " + ShownNumber(at.y) + ")";
}

}  // namespace

void DoorPieceBlueprint::Describe(Fields& f) {
    f("at", at).Required("the piece's column and row, as [0, 1]");
    f("shape", shape);
    f("rotation", rotation);
    f("stone", stone).Range(0, 3, "0 none, 1 to 3");
    f("fillChamber", fillChamber).Range(1, 3);
    f("canRotate", canRotate);
    f("pad", pad).Range(0, 3, "0 by its column, 1 to 3");
    f("note", note);
}

std::string DoorPieceBlueprint::Id() const {
    return std::to_string(Column()) + "," + std::to_string(Row());
}

int DoorBlueprint::PadOf(const DoorPieceBlueprint& piece) const {
    if (piece.pad > 0) return piece.pad;
    const int across = std::max(columns, 1);
    return std::clamp(1 + piece.Column() * 3 / across, 1, 3);
}

DoorPuzzleCheck CheckDoorPuzzle(const DoorBlueprint& door, size_t budget) {
    return PuzzleSearch(door, budget).Run();
}

bool ReadDoor(const Json& raw, const std::string& pointer, bool lastIsDoor, DoorBlueprint& door,
              ContentProblems& problems) {
    DoorEntry entry;
    ReadRecord(raw, entry, problems, pointer);
    if (!raw.is_object()) return false;
    if (!lastIsDoor)
        problems.Add(pointer,
                     "the door belongs to the level's last checkpoint, which is not a door's: give it "
                     "\"mode\": \"exitDoor\"");
    for (const char* key : {"columns", "rows"})
        if (!entry.pieces.empty() && !raw.contains(key) && !problems.Has(pointer + "/" + key))
            problems.Add(pointer + "/" + key, "missing: the lock's grid, 1 to 8 cells each way");

    std::map<std::pair<int, int>, std::string> taken;  // cell -> the entry of the piece there
    for (size_t i = 0; i < entry.pieces.size(); ++i) {
        const std::string base = pointer + "/pieces/" + std::to_string(i);
        DoorPieceBlueprint& piece = entry.pieces[i];
        if (problems.Has(base + "/at")) continue;
        if (!Whole(piece.at.x) || !Whole(piece.at.y)) {
            problems.Add(base + "/at", "expected a column and a row, whole numbers, found " + Cell(piece.at));
            continue;
        }
        problems.Name(base, "door piece", piece.Id());
        if (piece.at.x < 0 || piece.at.y < 0 || piece.at.x >= static_cast<float>(entry.columns) ||
            piece.at.y >= static_cast<float>(entry.rows)) {
            problems.Add(base + "/at", Cell(piece.at) + " lies outside the lock's grid of " +
                                           std::to_string(entry.columns) + " columns and " +
                                           std::to_string(entry.rows) + " rows");
        } else if (auto [other, fresh] = taken.emplace(std::pair(piece.Column(), piece.Row()), base);
                   !fresh) {
            problems.Add(base + "/at", "another piece stands at " + Cell(piece.at) + ", at " + other->second);
        }
        if (!problems.Has(base + "/rotation") && std::fmod(piece.rotation, 90.0f) != 0)
            problems.Add(base + "/rotation",
                         ShownNumber(piece.rotation) +
                             " is not a quarter turn: use 0, 90, 180 or 270 (degrees clockwise)");
        if (piece.stone > 0 && piece.shape == Pieces::Empty)
            problems.Add(base + "/stone", "an Empty piece has no channel to hold a stone");
    }
    if (problems.Has(pointer)) return false;

    door.at = raw.contains("at") ? std::optional(entry.at) : std::nullopt;
    door.yaw = raw.contains("yaw") ? std::optional(entry.yaw) : std::nullopt;
    door.columns = entry.columns;
    door.rows = entry.rows;
    door.pieces = entry.pieces;
    door.unlitColor = entry.unlitColor;
    door.gemColor = entry.gemColor;
    door.openSound = entry.openSound;
    door.unlockSound = entry.unlockSound;
    door.celebrationSound = entry.celebrationSound;
    door.fewestMoves = entry.fewestMoves;

    const DoorPuzzleCheck check = CheckDoorPuzzle(door);
    if (check.tooLarge)
        problems.Add(pointer + "/pieces",
                     "the lock has too many arrangements to check that it can be solved: give some pieces "
                     "\"canRotate\": false");
    else if (!check.solvable)
        problems.Add(pointer,
                     "the door's lock cannot be solved: no turn of its pieces fills every channel of "
                     "its stone pieces");
    return !problems.Has(pointer);
}

}  // namespace trio
