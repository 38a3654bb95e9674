// Reading sound banks: what a good bank gives, and a clear message for each kind of
// broken entry while the rest of the bank still loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/SoundBank.h"

namespace trio {
namespace {

// Feeds JSON to SoundBank and checks both what it builds and what it reports through
// ContentProblems. Most cases start from GoodBank: one test reads it unchanged, and a table-driven
// test patches one place in a fresh copy, parses it and compares the messages, which this helper
// turns into plain strings. Two more tests go through Load with real files in a temporary folder,
// which they delete at the end. A broken entry still lets Parse return true, whereas an unreadable
// file makes Load return false.
std::vector<std::string> Texts(ContentProblems& problems) {
    std::vector<std::string> texts;
    for (const ContentProblem& problem : problems.Take()) texts.push_back(problem.Text());
    return texts;
}

// A small bank that loads cleanly; cases patch one part of it.
Json GoodBank() {
    // The entries lean on one another: tune plays beep, and the event uses all three sounds and
    // both lower buses, so a patch to one of those can stop event:/Good from loading. The notes of
    // tune fill its 4 beats exactly: 1 + 0.5 + 0.5 + 2, with the joined pair counted once.
    return Json::parse(R"({
      "buses": {"bus:/Master": {"volume": 0.8}, "bus:/Master/SFX": {}, "bus:/Master/SFX/Steps": {"volume": 0.5}},
      "sounds": {
        "beep": {"type": "tone", "frequency": 440, "duration": 0.1},
        "pluck": {"type": "pluck", "frequency": 220},
        "tune": {"type": "sequence", "bpm": 120, "beats": 4,
                 "tracks": [{"instrument": "beep", "notes": "C4 E4:0.5 r:0.5 G4+C5:2@0.5"}]}
      },
      "events": {
        "event:/Good": {
          "bus": "bus:/Master/SFX/Steps", "positional": true, "loop": true, "fadeOut": 1,
          "parameters": {"Pitch": {"initial": 0.5, "min": 0, "max": 1}, "End": {}},
          "rate": {"parameter": "Pitch", "points": [[0, 1], [1, 2]]},
          "layers": [
            {"sounds": ["beep", "pluck"], "pick": "sequence", "when": {"parameter": "Pitch", "min": 0.2}},
            {"sounds": "tune", "trigger": {"parameter": "Pitch", "value": 1}, "bus": "bus:/Master/SFX"}
          ],
          "ending": {"parameter": "End", "layers": [{"sounds": "beep"}]}
        }
      }
    })");
}

// Checks that names in the JSON become indices into the bank's lists. The sample count at the end
// follows from the tempo: 4 beats at 120 bpm last 2 s, which is 96000 samples at 48000 per second.
TEST(SoundBank, ReadsAGoodBank) {
    SoundBank bank;
    ContentProblems problems("bank.json");
    ASSERT_TRUE(bank.Parse(GoodBank(), ".", problems));
    EXPECT_TRUE(problems.empty()) << Texts(problems).front();

    // An ASSERT, because the lines below index into buses and would read past the end of a shorter
    // list.
    ASSERT_EQ(bank.buses.size(), 3u);
    EXPECT_EQ(bank.buses[0].volume, 0.8f);
    EXPECT_EQ(bank.buses[2].path, "bus:/Master/SFX/Steps");
    // The parent is an index into buses: 0 is the master, 1 is SFX and 2 is Steps, so Steps points
    // to 1.
    EXPECT_EQ(bank.buses[2].parent, 1);
    EXPECT_EQ(bank.buses[2].volume, 0.5f);

    ASSERT_EQ(bank.events.count("event:/Good"), 1u);
    const EventDesc& e = *bank.events.at("event:/Good");
    EXPECT_EQ(e.path, "event:/Good");
    EXPECT_EQ(e.bus, 2);
    EXPECT_TRUE(e.loop);
    EXPECT_TRUE(e.positional);
    EXPECT_EQ(e.fadeOut, 1.0f);
    ASSERT_EQ(e.parameters.size(), 2u);
    EXPECT_EQ(e.FindParameter("End"), 0);  // parameters come in name order
    EXPECT_EQ(e.FindParameter("Pitch"), 1);
    // Lookup is case-sensitive and gives -1 for a name the event does not declare.
    EXPECT_EQ(e.FindParameter("pitch"), -1);
    EXPECT_EQ(e.parameters[1].initial, 0.5f);
    ASSERT_EQ(e.layers.size(), 2u);
    EXPECT_EQ(e.layers[0].sounds.size(), 2u);
    EXPECT_EQ(e.layers[0].pick, PickMode::Sequence);
    // Conditions and triggers hold the parameter's index, not its name. End sorts before Pitch, so
    // Pitch is 1 here and in the trigger below.
    EXPECT_EQ(e.layers[0].when.parameter, 1);
    EXPECT_EQ(e.layers[0].when.min, 0.2f);
    EXPECT_EQ(e.layers[1].trigger, 1);
    // This layer names its own bus, SFX at index 1, although the event itself plays on Steps at
    // index 2.
    EXPECT_EQ(e.layers[1].bus, 1);
    EXPECT_EQ(e.ending.parameter, 0);
    EXPECT_EQ(e.ending.min, 1.0f);  // "at" defaults to 1
    // Ending layers are kept in their own list, which is why layers above counts only the two main
    // ones.
    EXPECT_EQ(e.endingLayers.size(), 1u);

    // The sequence renders on first use: 4 beats at 120 bpm.
    EXPECT_EQ(e.layers[1].sounds[0]->Get()->samples.size(), 96000u);
}

TEST(ParameterCurve, InterpolatesBetweenPointsAndHoldsOutside) {
    // The curve reads the value at index 0 of the list given to Evaluate. Halfway from 0 to 1 it
    // gives 1 + 0.5 * (3 - 1) = 2, and halfway from 1 to 2 it gives 3 + 0.5 * (2 - 3) = 2.5.
    // Beyond either end it keeps the nearest point's value, so -5 gives 1 and 9 gives 2.
    ParameterCurve curve{0, {{0, 1}, {1, 3}, {2, 2}}};
    const std::pair<float, float> cases[] = {{-5, 1},      {0, 1}, {0.5f, 2}, {1, 3},
                                             {1.5f, 2.5f}, {2, 2}, {9, 2}};
    for (const auto& [x, y] : cases) EXPECT_FLOAT_EQ(curve.Evaluate({x}), y) << x;
    // A curve with no points gives 1 even when there are no parameter values to read, so as a
    // factor it changes nothing.
    EXPECT_EQ(ParameterCurve{}.Evaluate({}), 1.0f);
}

struct BrokenCase {
    const char* name;
    // A JSON pointer, in which a slash inside a key is written ~1: the key event:/Good becomes
    // event:~1Good.
    const char* pointer;  // where in the good bank the patch goes
    const char* value;    // JSON; "null" removes the key
    // Compared as a prefix right after the file name, so a case may leave off the end of a long or
    // system-dependent message.
    const char* message;  // expected in one message
    // Whether event:/Good is still in the bank after the patch.
    bool eventLoads;
};

TEST(SoundBank, ReportsEachBrokenEntryAndLoadsTheRest) {
    // Cases that expect event:/Good to load add an extra entry it does not use; the others damage
    // the event itself or a bus or sound it relies on. Some limits need arithmetic: 1000 beats at
    // 120 bpm would last 500 s, over the 120 s allowed, and repeating the 4-beat track starts its
    // second pass at beat 4, where the sequence already ends.
    const BrokenCase cases[] = {
        {"bus outside the master", "/buses/bus:~1Other", "{}",
         R"(/buses/bus:~1Other: a bus path must start with "bus:/Master/" (bus "bus:/Other"))", true},
        {"bus without its parent", "/buses/bus:~1Master~1Music~1Loud", "{}",
         R"(/buses/bus:~1Master~1Music~1Loud: its parent bus "bus:/Master/Music" is not in the bank)", true},
        {"bus volume out of range", "/buses/bus:~1Master~1SFX/volume", "-1",
         R"(/buses/bus:~1Master~1SFX/volume: -1 is out of range (0 to 10) (bus "bus:/Master/SFX"))", false},
        {"event without a bus", "/events/event:~1Good/bus", "null",
         R"(/events/event:~1Good/bus: missing: the bus the event plays on (event "event:/Good"))", false},
        {"event on an unknown bus", "/events/event:~1Good/bus", R"("bus:/Master/Nope")",
         R"(/events/event:~1Good/bus: unknown bus "bus:/Master/Nope" (event "event:/Good"))", false},
        {"wrong type", "/events/event:~1Good/loop", R"("yes")",
         R"(/events/event:~1Good/loop: expected true or false, found "yes" (event "event:/Good"))", false},
        {"unknown field", "/events/event:~1Good/lopp", "true",
         R"(/events/event:~1Good/lopp: unknown field (event "event:/Good"))", false},
        {"distance range upside down", "/events/event:~1Good/maxDistance", "1",
         R"(/events/event:~1Good/maxDistance: must be greater than minDistance (event "event:/Good"))",
         false},
        {"unknown sound", "/events/event:~1Good/layers/0/sounds/1", R"("nope")",
         R"(/events/event:~1Good/layers/0/sounds/1: unknown sound "nope" (event "event:/Good"))", false},
        {"no layers", "/events/event:~1Good/layers", "[]",
         R"(/events/event:~1Good/layers: expected a list of layers (event "event:/Good"))", false},
        {"undeclared parameter", "/events/event:~1Good/rate/parameter", R"("Speed")",
         R"(/events/event:~1Good/rate/parameter: the event declares no parameter "Speed" (event "event:/Good"))",
         false},
        {"curve going backwards", "/events/event:~1Good/rate/points", "[[1, 1], [0, 2]]",
         R"(/events/event:~1Good/rate/points/1: points must go up in parameter value (event "event:/Good"))",
         false},
        {"rate too high", "/events/event:~1Good/rate/points", "[[0, 1], [1, 20]]",
         R"(/events/event:~1Good/rate/points/1: the factor must be from 0.05 to 8 (event "event:/Good"))",
         false},
        {"unknown pick", "/events/event:~1Good/layers/0/pick", R"("shuffle")",
         R"(/events/event:~1Good/layers/0/pick: unknown "shuffle" (one of random, sequence, all))", false},
        {"parameter range upside down", "/events/event:~1Good/parameters/Pitch/min", "2",
         R"(/events/event:~1Good/parameters/Pitch/max: max is below min (event "event:/Good"))", false},
        {"stinger in the ending", "/events/event:~1Good/ending/layers/0/trigger",
         R"({"parameter": "End", "value": 1})",
         R"(/events/event:~1Good/ending/layers/0/trigger: stingers belong in the main layers)", false},
        {"path without event:/", "/events/Good", R"({"bus": "bus:/Master", "layers": [{"sounds": "beep"}]})",
         R"(/events/Good: an event path must start with "event:/" (event "Good"))", true},
        {"unknown source type", "/sounds/beep/type", R"("fm")",
         R"(/sounds/beep/type: unknown "fm" (one of tone, chirp, noise, pluck, sequence, wav) (sound "beep"))",
         false},
        {"frequency out of range", "/sounds/beep/frequency", "-5",
         R"(/sounds/beep/frequency: -5 is out of range (1 to 20000) (sound "beep"))", false},
        {"sound that did not load", "/sounds/pluck/brightness", "2",
         R"(/events/event:~1Good/layers/0/sounds/1: the sound "pluck" did not load (event "event:/Good"))",
         false},
        {"chirp without its end", "/sounds/beep", R"({"type": "chirp", "from": 200})",
         R"(/sounds/beep/to: missing: the chirp's end frequency (sound "beep"))", false},
        {"bad note", "/sounds/tune/tracks/0/notes", R"("C4 H4:1")",
         R"(/sounds/tune/tracks/0/notes: note 2 "H4:1": "H4" is not a note)", false},
        {"bad note length", "/sounds/tune/tracks/0/notes", R"("C4:0")",
         R"(/sounds/tune/tracks/0/notes: note 1 "C4:0": length must be a number of beats above 0)", false},
        {"note past the end", "/sounds/tune/tracks/0/repeat", "3",
         R"(/sounds/tune/tracks/0/notes: a note starts at beat 4, past the sequence's 4 beats (sound "tune"))",
         false},
        {"sequence as an instrument", "/sounds/zeta",
         R"({"type": "sequence", "tracks": [{"instrument": "tune", "notes": "C4"}]})",
         R"(/sounds/zeta/tracks/0/instrument: a sequence cannot be an instrument (sound "zeta"))", true},
        {"sequence too long", "/sounds/tune/beats", "1000",
         R"(/sounds/tune/beats: the sequence would last more than 120 s (sound "tune"))", false},
        {"missing WAV file", "/sounds/beep", R"({"type": "wav", "file": "no-such.wav"})",
         R"(/sounds/beep/file: cannot open)", false},
    };
    for (const BrokenCase& c : cases) {
        // A fresh copy for each case, so that one patch cannot leak into the next.
        Json bank = GoodBank();
        Json::json_pointer at(c.pointer);
        Json value = Json::parse(c.value);
        // A parsed null means removal, which has to go through the parent object because erase
        // takes the key. Any other value replaces what is there or adds a new key, as the unknown
        // field case does.
        if (value.is_null())
            bank[at.parent_pointer()].erase(at.back());
        else
            bank[at] = value;
        // A second event that every case expects to load, which shows that the damage stays with
        // the broken entry. It is added after the patch and uses only the master bus and one
        // sound.
        bank["events"]["event:/Other"] =
            Json::parse(R"({"bus": "bus:/Master", "layers": [{"sounds": "beep"}]})");
        // When the patch breaks beep, this event must use another sound, or it would be dropped
        // along with event:/Good.
        if (std::string(c.pointer).rfind("/sounds/beep", 0) == 0)
            bank["events"]["event:/Other"]["layers"][0]["sounds"] = "pluck";

        SoundBank loaded;
        ContentProblems problems("bank.json");
        // Parse succeeds even with broken entries; the caller learns of them only through
        // problems.
        EXPECT_TRUE(loaded.Parse(bank, ".", problems)) << c.name;
        std::vector<std::string> messages = Texts(problems);
        bool found = false;
        // One patch can cause several messages, so any match will do. A bad brightness in pluck,
        // for example, is looked for here as the event's complaint that its sound did not load.
        for (const std::string& m : messages)
            found = found || m.find(std::string("bank.json ") + c.message) == 0;
        EXPECT_TRUE(found) << c.name << ": got " << (messages.empty() ? "no message" : messages.front());
        // An event loads whole or not at all: one unknown sound in one layer is enough to drop it.
        EXPECT_EQ(loaded.events.count("event:/Good"), c.eventLoads ? 1u : 0u) << c.name;
        EXPECT_EQ(loaded.events.count("event:/Other"), 1u) << c.name;
    }
}

TEST(SoundBank, LoadReportsUnreadableFiles) {
    auto dir = std::filesystem::temp_directory_path() / "trio_bank_test";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* name;
        const char* text;  // null: no file
        const char* message;
    };
    const Case cases[] = {
        {"missing", nullptr, "cannot be read: no such file"},
        {"not JSON", "{\"buses\": {", "malformed JSON"},
        {"not an object", "[1, 2]", "expected an object, found [1,2]"},
    };
    for (const Case& c : cases) {
        auto file = dir / (std::string(c.name) + ".json");
        // Clears what an earlier run may have left, since the missing case relies on the file not
        // being there.
        std::filesystem::remove(file);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load opens the file.
        if (c.text) std::ofstream(file) << c.text;
        SoundBank bank;
        ContentProblems problems(file.string());
        // Unlike a broken entry, a file that gives no JSON object at all makes the load fail.
        EXPECT_FALSE(bank.Load(file, problems)) << c.name;
        std::vector<std::string> messages = Texts(problems);
        // Exactly one message is expected, and the lines below read messages[0], so the test
        // cannot go on without it.
        ASSERT_EQ(messages.size(), 1u) << c.name;
        // The message must begin with the file's path; the text after it is only searched for,
        // since a parser may add details.
        EXPECT_EQ(messages[0].rfind(file.string(), 0), 0u) << messages[0];
        EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
        EXPECT_TRUE(bank.events.empty());
    }
    std::filesystem::remove_all(dir);
}

TEST(SoundBank, FindsWavFilesBesideTheBank) {
    auto dir = std::filesystem::temp_directory_path() / "trio_bank_wav_test";
    std::filesystem::create_directories(dir / "sfx");
    {
        // 4 frames of 16-bit mono silence.
        std::string wav(
            "RIFF\x2c\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x80\xbb\x00\x00"
            "\x00\x77\x01\x00\x02\x00\x10\x00"
            "data\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00",
            52);
        // Binary mode keeps the bytes unchanged on platforms that translate line ends. The
        // explicit length of 52 above is needed too, because the data holds zero bytes that would
        // otherwise end the string early.
        std::ofstream(dir / "sfx" / "click.wav", std::ios::binary) << wav;
        // The file name is relative to the bank's folder, not to the working directory. The bank
        // has no buses section, yet the event plays on bus:/Master without a problem, so the
        // master exists even when it is not declared.
        std::ofstream(dir / "bank.json") << R"({"sounds": {"click": {"type": "wav", "file": "sfx/click.wav"}},
            "events": {"event:/Click": {"bus": "bus:/Master", "layers": [{"sounds": "click"}]}}})";
    }
    SoundBank bank;
    ContentProblems problems((dir / "bank.json").string());
    EXPECT_TRUE(bank.Load(dir / "bank.json", problems));
    EXPECT_TRUE(problems.empty()) << Texts(problems).front();
    ASSERT_EQ(bank.events.count("event:/Click"), 1u);
    // Four mono frames give four samples, which shows that the file was found and its data read.
    EXPECT_EQ(bank.events.at("event:/Click")->layers[0].sounds[0]->Get()->samples.size(), 4u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace trio
