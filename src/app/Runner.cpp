#include "app/Runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <span>

#include "app/Desktop.h"
#include "app/GameScenes.h"
#include "app/StateDump.h"
#include "board/Player.h"
#include "board/PlayerInvariants.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "content/DoorBuilder.h"
#include "content/GameContent.h"
#include "content/LevelBuilder.h"
#include "content/LevelRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/DataFolder.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputModule.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "flow/GameManager.h"
#include "interface/CameraUI.h"
#include "interface/InputHelper.h"
#include "mechanisms/Breakable.h"
#include "mechanisms/Door.h"
#include "services/AchievementManager.h"
#include "services/AchievementsScreen.h"
#include "services/ColorblindButton.h"
#include "services/LanguageButton.h"
#include "services/LanguageManager.h"

namespace trio {

namespace {

using Json = nlohmann::json;
using Kind = ScriptCommand::Kind;

// The density of the screen a headless run pretends to have (its size is the window's).
constexpr float kScreenDpi = 96;
constexpr double kIdleLimit = 30;
// The longest a script may run the game at a stretch (wait, frames, idle,
// monkey): a day of game time, or its frames at the run's step.
constexpr double kLongestRun = 24 * 60 * 60;
// The frames a drag's hand takes over each of its moves.
constexpr int kDragFrames = 10;
// The farthest a swipe goes across, either way, in pixels.
constexpr double kLongestSwipe = 10000;
// The time the scroll command leaves between two notches of the wheel.
constexpr double kNotchTime = 0.6;
// Where a tap on a character lands: the middle of its body, above its feet.
constexpr glm::vec3 kBodyMiddle{0, 0.5f, 0};
// Where a click on a door piece lands: the middle of its face, in its own space.
constexpr glm::vec3 kPieceFace{0, 0.15f, 0};
// And one on a pot at the pot's belly.
constexpr glm::vec3 kPotMiddle{0, 0.25f, 0};
// Where a tap on a tile may land besides its middle, on its top: a player taps
// the part of a tile that shows when a character stands in front of it.
constexpr float kTileReach = 0.35f;
constexpr glm::vec2 kTileSpots[] = {{0, 0},
                                    {kTileReach, 0},
                                    {-kTileReach, 0},
                                    {0, kTileReach},
                                    {0, -kTileReach},
                                    {kTileReach, kTileReach},
                                    {-kTileReach, kTileReach},
                                    {kTileReach, -kTileReach},
                                    {-kTileReach, -kTileReach}};
// The run's colour-blind page, over the level and under the game's own overlay.
constexpr const char* kColorblindPage = "ColorblindPage";
constexpr int kColorblindPageOrder = 80;

// The line without its comment: '#' outside a quoted string.
std::string_view StripComment(std::string_view line) {
    bool quoted = false;
    bool escaped = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '#') {
            return line.substr(0, i);
        }
    }
    return line;
}

std::string_view Trim(std::string_view text) {
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// Splits off the first word; `rest` keeps what follows, trimmed.
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : Trim(rest.substr(end));
    return word;
}

bool ReadNumber(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end && std::isfinite(out);
}

bool ReadWhole(std::string_view text, int64_t& out) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end;
}

// A tile id as written: bare, or in double quotes.
std::string TileArgument(std::string_view word) {
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"') word = word.substr(1, word.size() - 2);
    return std::string(word);
}

// The value a pointer names in the dump; nullptr when it names none.
const Json* Resolve(const Json& document, const Json::json_pointer& pointer) {
    // contains() answers without throwing, but for an array index too long to
    // read, which the library reports only through its exception: that index
    // names nothing either.
    try {
        return document.contains(pointer) ? &document.at(pointer) : nullptr;
    } catch (const Json::out_of_range&) {
        return nullptr;
    }
}

// Whether `actual OP expected` holds; why not in `why` when it cannot be compared.
bool Compare(const Json& actual, const std::string& op, const Json& expected, std::string& why) {
    if (op == "==") return actual == expected;
    if (op == "!=") return actual != expected;
    int order = 0;
    if (actual.is_number() && expected.is_number()) {
        const double a = actual.get<double>();
        const double b = expected.get<double>();
        order = a < b ? -1 : (a > b ? 1 : 0);
    } else if (actual.is_string() && expected.is_string()) {
        const std::string& a = actual.get_ref<const std::string&>();
        const std::string& b = expected.get_ref<const std::string&>();
        order = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        why = "cannot order " + fields::TypeName(actual) + " against " + fields::TypeName(expected);
        return false;
    }
    if (op == "<") return order < 0;
    if (op == "<=") return order <= 0;
    if (op == ">") return order > 0;
    return order >= 0;
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

// A stretch of game time a script may ask for: at most a day.
bool WithinADay(double seconds, const std::string& verb, std::string_view count, std::string& error) {
    if (seconds <= kLongestRun) return true;
    error = verb + ": " + std::string(count) + " is more than a day of game time (86400 s)";
    return false;
}

bool ParseCommand(std::string_view line, double dt, ScriptCommand& command, std::string& error) {
    std::string_view rest = line;
    const std::string verb(NextWord(rest));
    auto wordCount = [&](size_t wanted, const char* usage) {
        std::string_view probe = rest;
        size_t count = 0;
        while (!NextWord(probe).empty()) ++count;
        if (count == wanted) return true;
        error = verb + ": expected " + usage;
        return false;
    };
    auto player = [&](std::string_view word) {
        int64_t n = 0;
        if (ReadWhole(word, n) && n >= 1 && n <= 3) {
            command.player = static_cast<int>(n);
            return true;
        }
        error = verb + ": " + std::string(word) + " is not a character (1, 2 or 3)";
        return false;
    };

    if (verb == "wait") {
        command.kind = Kind::Wait;
        if (!wordCount(1, "wait SECONDS")) return false;
        if (ReadNumber(rest, command.seconds) && command.seconds >= 0)
            return WithinADay(command.seconds, verb, rest, error);
        error = "wait: " + std::string(rest) + " is not a number of seconds";
        return false;
    }
    // frames and monkey run a number of frames.
    auto frameCount = [&](const char* usage) {
        if (!wordCount(1, usage)) return false;
        if (ReadWhole(rest, command.frames) && command.frames >= 0)
            return WithinADay(static_cast<double>(command.frames) * dt, verb, std::string(rest) + " frames",
                              error);
        error = verb + ": " + std::string(rest) + " is not a whole number of frames";
        return false;
    };
    if (verb == "frames") {
        command.kind = Kind::Frames;
        return frameCount("frames N");
    }
    if (verb == "monkey") {
        command.kind = Kind::Monkey;
        return frameCount("monkey N");
    }
    if (verb == "walk") {
        command.kind = Kind::Walk;
        if (!wordCount(2, "walk N TILE")) return false;
        if (!player(NextWord(rest))) return false;
        command.name = TileArgument(NextWord(rest));
        return true;
    }
    // tap and select take "mouse" (the default) or "touch" after their target.
    auto inputMethod = [&](const char* usage) {
        std::string_view probe = rest;
        NextWord(probe);
        if (probe.empty()) return true;
        if (!wordCount(2, usage)) return false;
        if (probe == "mouse" || probe == "touch") {
            command.touch = probe == "touch";
            return true;
        }
        error = verb + ": " + std::string(probe) + " is not mouse or touch";
        return false;
    };
    if (verb == "tap") {
        command.kind = Kind::Tap;
        if (!inputMethod("tap TILE|POT [mouse|touch]")) return false;
        command.name = TileArgument(NextWord(rest));
        return true;
    }
    if (verb == "select") {
        command.kind = Kind::Select;
        if (!inputMethod("select N [mouse|touch]")) return false;
        return player(NextWord(rest));
    }
    if (verb == "turn") {
        command.kind = Kind::Turn;
        std::string_view probe = rest;
        command.name = std::string(NextWord(probe));
        if (command.name.empty()) {
            error = "turn: expected turn PIECE [back]";
            return false;
        }
        if (probe.empty()) return true;
        if (!wordCount(2, "turn PIECE [back]")) return false;
        if (probe == "back") {
            command.back = true;
            return true;
        }
        error = "turn: " + std::string(probe) + " is not back";
        return false;
    }
    if (verb == "action") {
        command.kind = Kind::Action;
        if (!wordCount(1, "action NAME")) return false;
        command.name = std::string(rest);
        return true;
    }
    if (verb == "hold") {
        command.kind = Kind::Hold;
        if (!wordCount(2, "hold NAME SECONDS")) return false;
        command.name = std::string(NextWord(rest));
        if (ReadNumber(rest, command.seconds) && command.seconds >= 0)
            return WithinADay(command.seconds, verb, rest, error);
        error = "hold: " + std::string(rest) + " is not a number of seconds";
        return false;
    }
    if (verb == "scroll") {
        command.kind = Kind::Scroll;
        if (!wordCount(1, "scroll NOTCHES")) return false;
        if (ReadWhole(rest, command.frames) && command.frames != 0 && std::abs(command.frames) <= 1000)
            return true;
        error = "scroll: " + std::string(rest) +
                " is not a whole number of wheel notches (up positive, down negative, at most 1000)";
        return false;
    }
    if (verb == "focus") {
        command.kind = Kind::Focus;
        if (!wordCount(1, "focus lost|gained")) return false;
        command.name = std::string(rest);
        if (command.name == "lost" || command.name == "gained") return true;
        error = "focus: " + command.name + " is not lost or gained";
        return false;
    }
    if (verb == "idle") {
        command.kind = Kind::Idle;
        command.seconds = kIdleLimit;
        if (rest.empty()) return true;
        if (!wordCount(1, "idle [SECONDS]")) return false;
        if (ReadNumber(rest, command.seconds) && command.seconds > 0)
            return WithinADay(command.seconds, verb, rest, error);
        error = "idle: " + std::string(rest) + " is not a number of seconds above 0";
        return false;
    }
    if (verb == "expect") {
        command.kind = Kind::Expect;
        command.name = std::string(NextWord(rest));
        command.op = std::string(NextWord(rest));
        if (command.name.empty() || command.op.empty() || rest.empty()) {
            error = "expect: expected expect POINTER OP VALUE";
            return false;
        }
        // The library tells a malformed pointer only through its exception; this is the boundary.
        try {
            command.pointer = Json::json_pointer(command.name);
        } catch (const Json::parse_error&) {
            error = "expect: " + command.name + " is not a JSON pointer (\"/players/2/tile\")";
            return false;
        }
        static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
        if (std::find(std::begin(ops), std::end(ops), command.op) == std::end(ops)) {
            error = "expect: " + command.op + " is not one of == != < <= > >=";
            return false;
        }
        command.value = Json::parse(rest, nullptr, false);
        if (command.value.is_discarded()) {
            error = "expect: " + std::string(rest) + " is not a JSON value (strings take quotes: \"Idle\")";
            return false;
        }
        return true;
    }
    if (verb == "language") {
        command.kind = Kind::Language;
        if (!wordCount(1, "language INDEX|NAME")) return false;
        command.name = std::string(rest);
        return true;
    }
    if (verb == "dump") {
        command.kind = Kind::Dump;
        if (!wordCount(1, "dump FILE")) return false;
        command.name = std::string(rest);
        return true;
    }
    if (verb == "screenshot") {
        command.kind = Kind::Screenshot;
        if (!wordCount(1, "screenshot FILE")) return false;
        command.name = std::string(rest);
        return true;
    }
    if (verb == "achievements") {
        command.kind = Kind::Achievements;
        return wordCount(0, "achievements");
    }
    if (verb == "profile") {
        command.kind = Kind::Profile;
        if (!wordCount(2, "profile N INDEX")) return false;
        if (!player(NextWord(rest))) return false;
        int64_t index = 0;
        if (ReadWhole(rest, index) && index >= 0 && index < 100) {
            command.index = static_cast<int>(index);
            return true;
        }
        error = "profile: " + std::string(rest) + " is not a profile's place in the list (0, 1, 2, ...)";
        return false;
    }
    if (verb == "click") {
        command.kind = Kind::Click;
        if (!wordCount(1, "click NAME")) return false;
        command.name = std::string(rest);
        return true;
    }
    if (verb == "drag") {
        command.kind = Kind::Drag;
        command.name = std::string(NextWord(rest));
        for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
            const size_t comma = word.find(',');
            double x = 0, y = 0;
            if (comma == std::string_view::npos || !ReadNumber(word.substr(0, comma), x) ||
                !ReadNumber(word.substr(comma + 1), y)) {
                error = "drag: " + std::string(word) + " is not a move in pixels (\"X,Y\")";
                return false;
            }
            command.moves.emplace_back(static_cast<float>(x), static_cast<float>(y));
        }
        if (!command.name.empty() && !command.moves.empty()) return true;
        error = "drag: expected drag NAME X,Y [X,Y ...]";
        return false;
    }
    if (verb == "swipe") {
        command.kind = Kind::Swipe;
        std::string_view probe = rest;
        size_t count = 0;
        while (!NextWord(probe).empty()) ++count;
        if (count != 3 && count != 4) {
            error = "swipe: expected swipe NAME PIXELS SECONDS [mouse|touch]";
            return false;
        }
        command.name = std::string(NextWord(rest));
        double pixels = 0;
        if (!ReadNumber(NextWord(rest), pixels) || std::abs(pixels) > kLongestSwipe) {
            error = "swipe: the pixels across are not a number of at most 10000 either way";
            return false;
        }
        command.pixels = static_cast<float>(pixels);
        const std::string_view seconds = NextWord(rest);
        if (!ReadNumber(seconds, command.seconds) || command.seconds < dt) {
            error = "swipe: " + std::string(seconds) + " is not a number of seconds of at least a frame";
            return false;
        }
        if (!WithinADay(command.seconds, verb, seconds, error)) return false;
        if (rest.empty() || rest == "mouse") return true;
        if (rest == "touch") {
            command.touch = true;
            return true;
        }
        error = "swipe: " + std::string(rest) + " is not mouse or touch";
        return false;
    }
    error = "unknown command \"" + verb +
            "\" (the commands: wait, frames, walk, tap, select, turn, action, hold, scroll, focus, idle, "
            "expect, language, dump, screenshot, achievements, monkey, profile, click, drag, swipe)";
    return false;
}

// Plays the commands of a script on a loaded level.
class ScriptRun {
  public:
    // With a window, each frame is the window's and the screenshot command pictures it.
    ScriptRun(Engine& engine, const RunnerOptions& options, const std::vector<std::string>& log,
              std::string scriptName, const WindowHooks* window = nullptr)
        : engine_(engine),
          options_(options),
          input_(engine.System<InputSystem>()),
          scriptName_(std::move(scriptName)),
          window_(window) {
        AddGameSections(dump_, engine, log);
    }

    int Execute(const std::vector<ScriptCommand>& commands) {
        // The level's first frame ran before the script.
        if (!CheckInvariants()) return kRunFailed;
        for (const ScriptCommand& command : commands) {
            current_ = &command;
            const bool ran = Run(command);
            if (broken_) return kRunFailed;
            if (!ran) return kRunBadUsage;
        }
        return failures_ == 0 ? kRunSucceeded : kRunFailed;
    }

    // Writes the state dump to a file; false after a message when it cannot.
    bool WriteDump(const std::string& file) {
        const std::string text = StateDump::Text(dump_.Take());
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        if (FileStatus written = WriteFileAtomically(file, std::span<const uint8_t>(bytes, text.size()));
            !written) {
            std::cerr << "trio: the state dump cannot be written to " << file << ": " << written.error
                      << "\n";
            return false;
        }
        return true;
    }

    int failures() const { return failures_; }

  private:
    // One frame; false once a board invariant has broken, which ends the script.
    bool Step() {
        PlayerPrefs::Batch settings;  // the frame's changes of settings go to the file together
        if (window_)
            window_->frame();
        else
            engine_.Step(options_.dt);
        return CheckInvariants();
    }
    double Now() const { return engine_.clock().time(); }

    // When asked, the board's invariants after a frame; the first broken one is
    // reported with the frame and the command that was running. A frame that
    // ends with another scene on its way is the level being left: its party
    // has stopped and its board no longer holds.
    bool CheckInvariants() {
        if (broken_) return false;
        if (!options_.checkInvariants || engine_.scenes().loadPending()) return true;
        const std::string broken = FirstBrokenInvariant(engine_);
        if (broken.empty()) return true;
        broken_ = true;
        ++failures_;
        std::cout.flush();
        std::cerr << (current_
                          ? scriptName_ + ":" + std::to_string(current_->line) + ": " + current_->text + ": "
                          : std::string("trio: "))
                  << "frame " << engine_.clock().frameCount() << " (" << Seconds(Now())
                  << "): a board invariant is broken: " << broken << "\n";
        return false;
    }

    void Say(const ScriptCommand& command, const std::string& what) {
        std::cout << "line " << command.line << " (" << Seconds(Now()) << "): " << command.text << ": "
                  << what << "\n";
    }
    void Fail(const ScriptCommand& command, const std::string& what) {
        ++failures_;
        std::cout.flush();
        std::cerr << scriptName_ << ":" << command.line << ": " << command.text << ": " << what << "\n";
    }
    // A command that cannot run as written (an unknown tile, character or action): the script stops.
    bool Refuse(const ScriptCommand& command, const std::string& what) {
        std::cout.flush();
        std::cerr << scriptName_ << ":" << command.line << ": " << command.text << ": " << what << "\n";
        return false;
    }

    // Runs frames until `seconds` of game time have passed, or until `done`
    // holds when one is given; false when the game clock stands still.
    template <class Done>
    bool Advance(double seconds, Done done) {
        const double target = Now() + seconds;
        while (!done() && Now() + options_.dt * 0.5 < target) {
            if (engine_.clock().timeScale() <= 0) return false;
            if (!Step()) return true;
        }
        return true;
    }

    static bool Still() {
        PlayerManager* party = PlayerManager::Instance();
        if (!party) return true;
        if (party->playersMoving > 0) return false;
        for (const Ref<Player>& slot : party->player)
            if (Player* player = slot.get(); player && (!player->thePath.empty() || !player->moveComplete))
                return false;
        return true;
    }

    Waypoint* TileNamed(const std::string& id) const {
        for (WaypointGlobals* tile : engine_.FindObjectsOfType<WaypointGlobals>(true))
            if (tile->gameObject().name() == id)
                if (Waypoint* option = tile->gameObject().GetComponent<Waypoint>()) return option;
        return nullptr;
    }

    const Breakable* PotNamed(const std::string& id) const {
        for (const Breakable* pot : engine_.FindObjectsOfType<Breakable>(true))
            if (pot->gameObject().name() == id) return pot;
        return nullptr;
    }

    bool Run(const ScriptCommand& command) {
        switch (command.kind) {
            case Kind::Wait:
                if (!Advance(command.seconds, [] { return false; }))
                    Fail(command, "game time stands still (time scale 0)");
                else if (!broken_)
                    Say(command, "done");
                return true;
            case Kind::Frames:
                for (int64_t i = 0; i < command.frames; ++i)
                    if (!Step()) return false;
                Say(command, "done");
                return true;
            case Kind::Walk:
                return Walk(command);
            case Kind::Tap:
            case Kind::Select:
                return Tap(command);
            case Kind::Turn:
                return Turn(command);
            case Kind::Action:
                if (!input_.TapAction(command.name))
                    return Refuse(command, "no such action, or no key or button for it");
                if (!Step()) return false;
                Say(command, "pressed");
                return true;
            case Kind::Focus:
                if (command.name == "lost")
                    input_.LoseFocus();
                else
                    input_.GainFocus();
                if (!Step()) return false;
                Say(command, "the window " + command.name + " the focus");
                return true;
            case Kind::Idle: {
                const double start = Now();
                const bool advanced = Advance(command.seconds, Still);
                if (broken_) return false;
                if (!advanced || !Still())
                    Fail(command, "characters still moving after " + Seconds(Now() - start));
                else
                    Say(command, "all still after " + Seconds(Now() - start));
                return true;
            }
            case Kind::Expect:
                Expect(command);
                return true;
            case Kind::Language:
                return SwitchLanguage(command);
            case Kind::Dump:
                if (!WriteDump(command.name)) return false;
                Say(command, "written");
                return true;
            case Kind::Hold:
                return Hold(command);
            case Kind::Scroll:
                // A slow hand: each notch has played out (a story glides 0.6 s) before the next.
                for (int64_t i = 0; i < std::abs(command.frames); ++i) {
                    input_.ScrollWheel(command.frames > 0 ? 1.0f : -1.0f);
                    if (!Step()) return true;
                    if (!Advance(kNotchTime, [] { return false; })) {
                        Fail(command, "game time stands still (time scale 0)");
                        return true;
                    }
                }
                Say(command, "the wheel turned");
                return true;
            case Kind::Screenshot: {
                if (!window_) return Refuse(command, "a headless run has no window to take a picture of");
                std::string error;
                if (!window_->screenshot(command.name, error)) return Refuse(command, error);
                Say(command, "written");
                return true;
            }
            case Kind::Achievements:
                return ShowAchievements(command);
            case Kind::Monkey:
                return Monkey(command);
            case Kind::Profile:
                return PickProfile(command);
            case Kind::Click:
                return Click(command);
            case Kind::Drag:
                return Drag(command);
            case Kind::Swipe:
                return Swipe(command);
        }
        return false;
    }

    // The tiles a character is about to walk, after the one it stands on.
    static std::string Route(const Player& player) {
        std::string route;
        for (size_t i = 1; i < player.thePath.size(); ++i) route += " " + TileIdOf(player.thePath[i].get());
        return route;
    }

    bool Walk(const ScriptCommand& command) {
        PlayerManager* party = PlayerManager::Instance();
        Player* player = party ? party->player[static_cast<size_t>(command.player)].get() : nullptr;
        if (!player) return Refuse(command, "the level has no character " + std::to_string(command.player));
        Waypoint* target = TileNamed(command.name);
        if (!target) return Refuse(command, "no tile \"" + command.name + "\"");
        // As with a tap, only the selected character is sent: one sitting would never set off.
        if (party->activePlayer != command.player) {
            Fail(command, "character " + std::to_string(command.player) + " is not selected (select " +
                              std::to_string(command.player) + " first)");
            return true;
        }
        player->PathRequest(target, true);
        if (player->thePath.empty())
            Say(command, "no path");
        else if (player->TargetWaypoint() != target)
            Say(command, "no path; it stops on \"" + TileIdOf(player->TargetWaypoint()) + "\"");
        else
            Say(command,
                "a path of " + std::to_string(player->thePath.size() - 1) + " steps:" + Route(*player));
        return true;
    }

    // A tap as the player's hand makes it: the mouse moves over the point and
    // its left button goes down for a frame and comes up, or (touch) a finger
    // goes down on the point for a frame; the input dispatcher does the rest.
    // A tile is tapped where a character stands on it, a pot at its belly, a
    // character at the middle of its body.
    bool Tap(const ScriptCommand& command) {
        if (!InputHelper::Instance())
            return Refuse(command,
                          "taps reach the game through its input dispatcher, and this level has none");
        glm::vec3 point{0};
        if (command.kind == Kind::Tap) {
            if (Waypoint* tile = TileNamed(command.name))
                point = ShownSpot(*tile);
            else if (const Breakable* pot = PotNamed(command.name))
                point = pot->gameObject().position() + kPotMiddle;
            else
                return Refuse(command, "no tile or pot \"" + command.name + "\"");
        } else {
            Player* player = PlayerNumbered(command.player);
            if (!player)
                return Refuse(command, "the level has no character " + std::to_string(command.player));
            point = BodyMiddle(*player);
        }
        if (!Camera::main()) return Refuse(command, "the level has no main camera to tap through");
        glm::vec3 screen{0};
        if (!OnScreen(point, screen)) {
            Fail(command, "not on the screen (at " + Pixels(screen) + ")");
            return true;
        }
        if (!TapAt(screen, command.touch)) return false;
        Say(command, std::string(command.touch ? "touched" : "tapped") + " at " + Pixels(screen));
        return true;
    }

    // The first spot of a tile's top whose ray meets no character and reaches
    // that tile first; its middle when none does.
    static glm::vec3 ShownSpot(const Waypoint& tile) {
        const InputHelper* input = InputHelper::Instance();
        const Camera* camera = Camera::main();
        if (!input || !camera) return tile.position();
        for (const glm::vec2& spot : kTileSpots) {
            const glm::vec3 point = tile.position() + glm::vec3(spot.x, 0, spot.y);
            const Ray ray = camera->ScreenPointToRay(camera->WorldToScreenPoint(point));
            if (!Physics::RaycastAll(ray, Physics::kInfinity, input->playerMask).empty()) continue;
            RaycastHit hit;
            if (!Physics::Raycast(ray, hit, Physics::kInfinity, input->waypointMask)) continue;
            const Waypoint* met = hit.gameObject().GetComponent<Waypoint>();
            if (met && met->globals && met->globals.get() == tile.globals.get()) return point;
        }
        return tile.position();
    }

    static Player* PlayerNumbered(int number) {
        PlayerManager* party = PlayerManager::Instance();
        return party ? party->GetPlayer(number) : nullptr;
    }

    static glm::vec3 BodyMiddle(const Player& player) {
        const GameObject* body = player.playerMovement ? player.playerMovement.get() : &player.gameObject();
        return body->position() + kBodyMiddle;
    }

    // Where the main camera shows a world point; false when that is off the screen.
    static bool OnScreen(const glm::vec3& point, glm::vec3& screen) {
        Camera* camera = Camera::main();
        if (!camera) return false;
        screen = camera->WorldToScreenPoint(point);
        return screen.z > 0 && screen.x >= 0 && screen.y >= 0 &&
               screen.x < static_cast<float>(Screen::width()) &&
               screen.y < static_cast<float>(Screen::height());
    }

    // A press and release at a screen point; false once an invariant has broken.
    bool TapAt(const glm::vec3& screen, bool touch) {
        const glm::vec2 at(screen.x, screen.y);
        if (touch) {
            input_.TouchDown(0, at);
            if (!Step()) return false;
            input_.TouchUp(0, at);
            return Step();
        }
        input_.MoveMouse(at);
        if (!Step()) return false;
        input_.PressMouseButton(MouseButton::Left);
        if (!Step()) return false;
        input_.ReleaseMouseButton(MouseButton::Left);
        return Step();
    }

    // Random play for a number of frames from the run's seed: taps on tiles,
    // taps on characters, undos and the in-game actions, each followed by a
    // pause of up to three quarters of a second. Opening the pocket menu and
    // quitting are left out: they would end the play being tested.
    bool Monkey(const ScriptCommand& command) {
        static constexpr std::string_view kActions[] = {"SwitchCharacterNext", "SwitchCharacterPrevious",
                                                        "SwitchTo1",           "SwitchTo2",
                                                        "SwitchTo3",           "ToggleZoom"};
        static constexpr std::string_view kUndos[] = {"UICancel", "MouseRightButton"};
        if (!InputHelper::Instance())
            return Refuse(command,
                          "taps reach the game through its input dispatcher, and this level has none");
        std::vector<Waypoint*> tiles;
        for (WaypointGlobals* tile : engine_.FindObjectsOfType<WaypointGlobals>(true))
            if (Waypoint* option = tile->gameObject().GetComponent<Waypoint>()) tiles.push_back(option);
        std::mt19937 random(options_.seed ^ static_cast<uint32_t>(command.line));
        auto below = [&random](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
        int taps = 0, selections = 0, undos = 0, actions = 0;
        const int64_t end = engine_.clock().frameCount() + command.frames;
        while (engine_.clock().frameCount() < end) {
            const size_t roll = below(100);
            glm::vec3 screen{0};
            if (roll < 45 && !tiles.empty()) {
                if (OnScreen(tiles[below(tiles.size())]->position(), screen)) {
                    if (!TapAt(screen, below(4) == 0)) return false;
                    ++taps;
                }
            } else if (roll < 65) {
                if (Player* player = PlayerNumbered(static_cast<int>(below(3)) + 1);
                    player && OnScreen(BodyMiddle(*player), screen)) {
                    if (!TapAt(screen, below(4) == 0)) return false;
                    ++selections;
                }
            } else if (roll < 80) {
                if (input_.TapAction(kUndos[below(std::size(kUndos))]) && !Step()) return false;
                ++undos;
            } else {
                if (input_.TapAction(kActions[below(std::size(kActions))]) && !Step()) return false;
                ++actions;
            }
            for (size_t pause = below(46); pause > 0 && engine_.clock().frameCount() < end; --pause)
                if (!Step()) return false;
        }
        Say(command, std::to_string(taps) + " taps on tiles, " + std::to_string(selections) +
                         " on characters, " + std::to_string(undos) + " undos, " + std::to_string(actions) +
                         " actions");
        return true;
    }

    // The widget of that name where the screen shows it (the last drawn of
    // that name), if one is shown.
    static std::optional<ShownControl> ShownWidget(const std::string& name) {
        const std::vector<ShownControl> shown = ShownControls();
        auto named = std::find_if(shown.rbegin(), shown.rend(),
                                  [&name](const ShownControl& c) { return c.name == name; });
        if (named == shown.rend()) return std::nullopt;
        return *named;
    }

    // The names of the widgets shown, for a message; "none" when none is.
    static std::string ShownNames() {
        std::string names;
        for (const ShownControl& control : ShownControls())
            names += (names.empty() ? "" : ", ") + control.name;
        return names.empty() ? "none" : names;
    }

    // A click on the widget of that name where the screen shows it: the mouse
    // moves over its middle, its left button goes down for a frame and comes
    // up, and the interface's event system does the rest. Fails, naming the
    // widgets shown, when none of them has the name.
    bool Click(const ScriptCommand& command) {
        const std::optional<ShownControl> widget = ShownWidget(command.name);
        if (!widget) {
            Fail(command, "no widget \"" + command.name + "\" is shown (shown: " + ShownNames() + ")");
            return true;
        }
        const glm::vec3 at(widget->middle, 0);
        if (!TapAt(at, false)) return false;
        Say(command, std::string(widget->interactable ? "clicked" : "clicked, but it does not answer,") +
                         " at " + Pixels(at));
        return true;
    }

    // A drag across the widget of that name as a hand makes it: the mouse's
    // left button goes down at its middle, the pointer makes each move in
    // turn, a few pixels a frame, and the button comes up where it ends.
    bool Drag(const ScriptCommand& command) {
        const std::optional<ShownControl> widget = ShownWidget(command.name);
        if (!widget) {
            Fail(command, "no widget \"" + command.name + "\" is shown (shown: " + ShownNames() + ")");
            return true;
        }
        glm::vec2 at = widget->middle;
        input_.MoveMouse(at);
        if (!Step()) return false;
        input_.PressMouseButton(MouseButton::Left);
        if (!Step()) return false;
        for (const auto& [x, y] : command.moves) {
            const glm::vec2 from = at;
            at += glm::vec2(x, y);
            for (int frame = 1; frame <= kDragFrames; ++frame) {
                input_.MoveMouse(from + (at - from) * (static_cast<float>(frame) / kDragFrames));
                if (!Step()) return false;
            }
        }
        input_.ReleaseMouseButton(MouseButton::Left);
        if (!Step()) return false;
        Say(command,
            "dragged from " + Pixels(glm::vec3(widget->middle, 0)) + " to " + Pixels(glm::vec3(at, 0)));
        return true;
    }

    // A swipe as a hand makes it from the middle of the shown widget of that
    // name: the mouse's left button (or a finger) goes down there, moves the
    // pixels across in even steps, one a frame, for the seconds given, and
    // comes up where it stopped. Fails, naming the widgets shown, when none
    // of them has the name.
    bool Swipe(const ScriptCommand& command) {
        const std::optional<ShownControl> widget = ShownWidget(command.name);
        if (!widget) {
            Fail(command, "no widget \"" + command.name + "\" is shown (shown: " + ShownNames() + ")");
            return true;
        }
        const glm::vec2 from = widget->middle;
        const int steps = std::max(1, static_cast<int>(std::lround(command.seconds / options_.dt)));
        if (command.touch) {
            input_.TouchDown(0, from);
        } else {
            input_.MoveMouse(from);
            if (!Step()) return false;
            input_.PressMouseButton(MouseButton::Left);
        }
        if (!Step()) return false;
        glm::vec2 at = from;
        for (int i = 1; i <= steps; ++i) {
            at = from + glm::vec2(command.pixels * static_cast<float>(i) / static_cast<float>(steps), 0);
            if (command.touch)
                input_.TouchMove(0, at);
            else
                input_.MoveMouse(at);
            if (!Step()) return false;
        }
        if (command.touch)
            input_.TouchUp(0, at);
        else
            input_.ReleaseMouseButton(MouseButton::Left);
        if (!Step()) return false;
        Say(command, std::string(command.touch ? "swiped" : "dragged") + " from " +
                         Pixels(glm::vec3(from, 0)) + " to " + Pixels(glm::vec3(at, 0)));
        return true;
    }

    // An action held down for a while, then let go, as a hand holds a key or
    // a button; or, when no action has the name, the mouse's left button held
    // on the shown widget of that name (the story's skip button).
    bool Hold(const ScriptCommand& command) {
        const bool action = engine_.System<InputSystem>().bindings().FindAction(command.name) >= 0;
        if (const std::optional<ShownControl> widget = action ? std::nullopt : ShownWidget(command.name))
            return HoldPointer(command, *widget);
        if (!input_.PressAction(command.name))
            return Refuse(command,
                          "no such action with a key or button for it, and no widget of that name is "
                          "shown (shown: " +
                              ShownNames() + ")");
        const bool ran = Advance(command.seconds, [] { return false; });
        input_.ReleaseAction(command.name);
        return HeldAndLetGo(command, ran, "held and let go");
    }

    bool HoldPointer(const ScriptCommand& command, const ShownControl& widget) {
        input_.MoveMouse(widget.middle);
        if (!Step()) return true;
        input_.PressMouseButton(MouseButton::Left);
        const bool ran = Advance(command.seconds, [] { return false; });
        input_.ReleaseMouseButton(MouseButton::Left);
        return HeldAndLetGo(
            command, ran,
            "held the mouse's button at " + Pixels(glm::vec3(widget.middle, 0)) + " and let go");
    }

    bool HeldAndLetGo(const ScriptCommand& command, bool ran, const std::string& what) {
        if (!Step()) return true;
        if (!ran)
            Fail(command, "game time stands still (time scale 0)");
        else
            Say(command, what);
        return true;
    }

    // What the achievements page's game-service button does; the screen's first frame follows.
    bool ShowAchievements(const ScriptCommand& command) {
        AchievementManager* achievements = AchievementManager::Instance();
        if (!achievements) return Refuse(command, "the game has no achievement service");
        achievements->ShowAchievementsUI();
        if (!Step()) return false;
        Say(command, AchievementsScreen::Instance() ? "the game service's achievements screen is open"
                                                    : "not signed in to the game service");
        return true;
    }

    // The index of a language named by its index, languageName or nativeName; -1 for none.
    static int LanguageIndex(const LanguageManager& languages, const std::string& name) {
        int64_t index = 0;
        if (ReadWhole(name, index))
            return index >= 0 && index < static_cast<int64_t>(languages.Languages.size())
                       ? static_cast<int>(index)
                       : -1;
        for (size_t i = 0; i < languages.Languages.size(); ++i)
            if (languages.Languages[i].languageName == name || languages.Languages[i].nativeName == name)
                return static_cast<int>(i);
        return -1;
    }

    // A language chosen as the settings page chooses it: the scene's button of
    // that language is pressed when a page shows it; otherwise the call its
    // button makes (the manager's SwitchLanguage) is made.
    bool SwitchLanguage(const ScriptCommand& command) {
        LanguageManager* languages = LanguageManager::Instance();
        if (!languages) return Refuse(command, "the game has no language manager");
        const int index = LanguageIndex(*languages, command.name);
        if (index < 0) return Refuse(command, "no language \"" + command.name + "\"");
        if (!languages->Languages[static_cast<size_t>(index)].included) {
            Fail(command, "the language " + command.name + " is not included: it cannot be chosen");
            return true;
        }
        std::string how = "as its button does (no button of it shows)";
        LanguageButton* pressed = nullptr;
        for (LanguageButton* button : engine_.FindObjectsOfType<LanguageButton>()) {
            const Button* control = button->GetComponent<Button>();
            if (button->LanguageID == index && control && control->IsInteractable()) pressed = button;
        }
        if (Button* button = pressed ? pressed->GetComponent<Button>() : nullptr) {
            button->Press();
            how = "by its button " + pressed->gameObject().Path();
        } else {
            languages->SwitchLanguage(index);
        }
        Step();
        Say(command, "now " +
                         languages->Languages[static_cast<size_t>(languages->currentLanguage)].languageName +
                         ", chosen " + how);
        return true;
    }

    // A click on a piece of the lock as the player makes it: the left button
    // turns it forward, the right one (back) the other way; the input
    // dispatcher does the rest.
    bool Turn(const ScriptCommand& command) {
        if (!InputHelper::Instance())
            return Refuse(command,
                          "clicks reach the game through its input dispatcher, and this level has none");
        DoorPiece* piece = FindDoorPiece(command.name);
        if (!piece) return Refuse(command, "no door piece \"" + command.name + "\"");
        if (!Camera::main()) return Refuse(command, "the level has no main camera to click through");
        glm::vec3 screen{0};
        if (!OnScreen(piece->gameObject().TransformPoint(kPieceFace), screen) ||
            !piece->gameObject().activeInHierarchy()) {
            Fail(command, "not on the screen (at " + Pixels(screen) + ")");
            return true;
        }
        const MouseButton button = command.back ? MouseButton::Right : MouseButton::Left;
        input_.MoveMouse(glm::vec2(screen.x, screen.y));
        if (!Step()) return false;
        input_.PressMouseButton(button);
        if (!Step()) return false;
        input_.ReleaseMouseButton(button);
        if (!Step()) return false;
        Say(command, std::string(command.back ? "turned back" : "turned") + " at " + Pixels(screen));
        return true;
    }

    // The colour-blind page as the player uses it: the pocket menu opens it,
    // the mouse clicks the character's profile there, and play resumes. Until
    // the in-game interface places its own colour-blind buttons, the run puts
    // a page of them on the screen.
    bool PickProfile(const ScriptCommand& command) {
        CameraUI* ui = CameraUI::Instance();
        if (!ui)
            return Refuse(command,
                          "the colour-blind page belongs to a level's interface, and this level has none");
        ui->ChangeUIState(static_cast<int>(CameraUI::UIStates::colorBlind));
        GameObject* page = ColorblindPage(*ui);
        if (!Step()) return false;
        ColorblindButton* row = nullptr;
        for (ColorblindButton* candidate : engine_.FindObjectsOfType<ColorblindButton>())
            if (candidate->PlayerNumber == command.player) row = candidate;
        const Graphic* face = row && command.index < static_cast<int>(row->ButtonColors.size())
                                  ? row->ButtonColors[static_cast<size_t>(command.index)].get()
                                  : nullptr;
        const RectTransform* rect = face ? face->gameObject().GetComponent<RectTransform>() : nullptr;
        if (!rect) {
            ui->ChangeUIState(static_cast<int>(CameraUI::UIStates::inGame));
            if (page) page->SetActive(false);
            return Refuse(command, "the colour-blind page has no profile " + std::to_string(command.index) +
                                       " for character " + std::to_string(command.player));
        }
        const glm::vec2 at = rect->screenRect().center();
        input_.MoveMouse(at);
        if (!Step()) return false;
        input_.PressMouseButton(MouseButton::Left);
        if (!Step()) return false;
        input_.ReleaseMouseButton(MouseButton::Left);
        if (!Step()) return false;
        ui->ChangeUIState(static_cast<int>(CameraUI::UIStates::inGame));
        if (page) page->SetActive(false);
        if (!Step()) return false;
        Say(command, "clicked at " + Pixels(glm::vec3(at, 0)));
        return true;
    }

    // The run's own colour-blind page, shown now: a button for each character
    // on a canvas over the level; nullptr when the level's interface has
    // buttons of its own.
    GameObject* ColorblindPage(CameraUI& ui) {
        if (GameObject* page = colorblindPage_.get()) {
            page->SetActive(true);
            return page;
        }
        if (engine_.FindObjectOfType<ColorblindButton>(true)) return nullptr;
        Engine::Construction construction(engine_);
        if (!engine_.FindObjectOfType<InputModule>(true))
            GameObject::Create("EventSystem").AddComponent<InputModule>();
        GameObject& page = GameObject::Create(kColorblindPage);
        page.AddComponent<RectTransform>().sizeDelta = {static_cast<float>(Screen::width()),
                                                        static_cast<float>(Screen::height())};
        page.AddComponent<Canvas>().sortingOrder = kColorblindPageOrder;
        for (int n = 1; n <= 3; ++n) {
            ColorblindButton& row = BuildColorblindButton(page, n);
            row.gameObject().GetComponent<RectTransform>()->anchoredPosition = {
                0, 150.0f * static_cast<float>(2 - n)};
            ui.ColorblindButtons.emplace_back(&row);
        }
        colorblindPage_ = &page;
        return &page;
    }

    static std::string Pixels(const glm::vec3& screen) {
        char text[48];
        std::snprintf(text, sizeof text, "(%.0f, %.0f)", screen.x, screen.y);
        return text;
    }

    void Expect(const ScriptCommand& command) {
        const Json dump = dump_.Take();
        const Json* actual = Resolve(dump, command.pointer);
        if (!actual) {
            Fail(command, command.name + " is not in the state dump");
            return;
        }
        std::string why;
        if (Compare(*actual, command.op, command.value, why))
            Say(command, "ok");
        else
            Fail(command, why.empty() ? "found " + actual->dump() : why);
    }

    Engine& engine_;
    const RunnerOptions& options_;
    ScriptedInput input_;
    StateDump dump_;
    Ref<GameObject> colorblindPage_;
    std::string scriptName_;
    const WindowHooks* window_;
    int failures_ = 0;
    const ScriptCommand* current_ = nullptr;
    bool broken_ = false;
};

int BadUsage(const std::string& message) {
    std::cerr << "trio: " << message << "\n";
    return kRunBadUsage;
}

// The options' script, read and parsed (none without --script); false after
// the problems are told.
bool ReadScript(const RunnerOptions& options, std::vector<ScriptCommand>& commands) {
    if (options.script.empty()) return true;
    FileRead script = ReadWholeFile(options.script);
    if (script.state != FileRead::State::Read) {
        BadUsage("--script " + options.script + ": " +
                 (script.state == FileRead::State::Missing ? "no such file" : script.error));
        return false;
    }
    std::vector<std::string> errors;
    commands =
        ParseScript(std::string_view(reinterpret_cast<const char*>(script.bytes.data()), script.bytes.size()),
                    options.script, options.dt, errors);
    for (const std::string& error : errors) std::cerr << error << "\n";
    return errors.empty();
}

}  // namespace

std::vector<ScriptCommand> ParseScript(std::string_view text, const std::string& file, double dt,
                                       std::vector<std::string>& errors) {
    std::vector<ScriptCommand> commands;
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        std::string_view body = Trim(StripComment(line));
        if (body.empty()) continue;
        ScriptCommand command;
        command.line = number;
        command.text = std::string(body);
        std::string error;
        if (ParseCommand(body, dt, command, error))
            commands.push_back(std::move(command));
        else
            errors.push_back(file + ":" + std::to_string(number) + ": " + error);
    }
    return commands;
}

void AddRunnerOptions(CLI::App& app, RunnerOptions& options) {
    app.add_flag("--headless", options.headless, "Play without a window, driven by --script");
    app.add_option("--level", options.level, "The level to play: a name (Level1_2) or a level file");
    app.add_option("--scene", options.scene,
                   "Start at another scene of the game by its name: SplashScreen, Intro, Outro, WinScreen, "
                   "Gold, DemoEnd, LevelManager, MainMenu (else the splash screen, as the game starts)");
    app.add_option("--checkpoint", options.checkpoint,
                   "Enter the level at this checkpoint (0 from the start)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--script", options.script,
                   "The script of commands to run, headless or in the window (where screenshot FILE works)");
    app.add_option("--seed", options.seed, "Headless: the random seed (default 1)");
    app.add_option("--dt", options.dt, "Headless: seconds per frame (default 1/60)")
        ->check(CLI::Range(1e-4, 1.0));
    app.add_option("--dump", options.dump, "With --script: write the final state dump to this file");
    app.add_flag("--check-invariants", options.checkInvariants,
                 "Headless: check the board's invariants after every frame; the first broken one fails the "
                 "run (always on in debug builds)");
}

int RunHeadless(const RunnerOptions& options, const DesktopOptions& screen,
                const std::string& contentOption) {
    std::vector<ScriptCommand> commands;
    if (!ReadScript(options, commands)) return kRunBadUsage;

    std::string error;
    const std::filesystem::path content = LocateContentFolder(contentOption, error);
    if (content.empty()) return BadUsage(error);

    Engine engine;
    LogCapture log;
    Log::SetEcho(false);
    const int sink = Log::AddSink([](const std::string& line) { std::cout << "log: " << line << "\n"; });
    struct Restore {
        int sink;
        ~Restore() {
            Log::RemoveSink(sink);
            Log::SetEcho(true);
        }
    } restore{sink};

    Random::SetSeed(options.seed);
    Screen::SetHeadless(screen.width, screen.height, kScreenDpi,
                        screen.safeArea.On(screen.width, screen.height));
    if (!LoadGameContent(content, error)) return BadUsage(error);

    const std::string& level = options.level;
    const std::string& scene = options.scene;
    // A level is read and checked first, so that its problems and checkpoints are told before it loads.
    std::string shown;
    if (!level.empty()) {
        LevelRegistry& levels = engine.System<LevelRegistry>();
        const std::string name = levels.Resolve(level, error);
        if (name.empty()) return BadUsage("--level " + level + ": " + error);
        LevelLoad load = levels.Load(name);
        for (const ContentProblem& problem : load.problems) std::cerr << problem.Text() << "\n";
        if (!load.ok()) return kRunBadUsage;
        const int checkpoints = static_cast<int>(load.level.checkpoints.size());
        if (options.checkpoint > checkpoints)
            return BadUsage("--checkpoint " + std::to_string(options.checkpoint) + ": " + name + " has " +
                            std::to_string(checkpoints) + " checkpoints");
        shown = " (" + std::to_string(load.level.tiles.size()) + " tiles, " + std::to_string(checkpoints) +
                " checkpoints)";
    }

    {
        // Start-up's settings (the services' and the first scene's) go to the file together.
        PlayerPrefs::Batch settings;
        GameManager& game = CreateGlobalServices();
        game.CurrentCheckpoint = options.checkpoint < 0 ? 0 : options.checkpoint;
        if (const std::string problem = LoadFirstScene(engine, level, scene); !problem.empty())
            return BadUsage(problem);
        // The scene starts in its first frame; the script begins after it.
        engine.Step(options.dt);
    }
    std::cout << "trio: " << engine.scenes().activeScene() << " loaded" << shown << "\n";

    ScriptRun run(engine, options, log.lines(), options.script);
    int status = run.Execute(commands);
    if (status != kRunBadUsage && !options.dump.empty() && !run.WriteDump(options.dump))
        status = kRunBadUsage;
    std::cout << "trio: " << commands.size() << " commands, " << run.failures() << " failed, at frame "
              << engine.clock().frameCount() << " (" << Seconds(engine.clock().time()) << ")\n";
    return status;
}

int RunScriptInWindow(Engine& engine, const RunnerOptions& options, const WindowHooks& window) {
    std::vector<ScriptCommand> commands;
    if (!ReadScript(options, commands)) return kRunBadUsage;
    LogCapture log;
    ScriptRun run(engine, options, log.lines(), options.script, &window);
    int status = run.Execute(commands);
    if (status != kRunBadUsage && !options.dump.empty() && !run.WriteDump(options.dump))
        status = kRunBadUsage;
    std::cout << "trio: " << commands.size() << " commands, " << run.failures() << " failed, at frame "
              << engine.clock().frameCount() << "\n";
    return status;
}

}  // namespace trio
