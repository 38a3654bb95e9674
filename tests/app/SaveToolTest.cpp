// `trio save show` and `trio save write`: the fixtures as JSON, JSON back to save files, and bad input.
#include <gtest/gtest.h>

#include "engine/store/StoreTesting.h"
#include "support/Process.h"

namespace trio::test {
namespace {

// Single quotes keep a path with spaces one argument on the command line; the path itself must
// hold no single quote.
std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

TEST(SaveTool, ShowPrintsEachFixtureAsItsJson) {
    for (const char* name : {"fresh", "no-stats", "basic"}) {
        ProcessResult run = RunTrio("save show " + Quoted(SaveFixture(std::string(name) + ".dat")));
        EXPECT_EQ(run.status, 0) << run.output;
        // Compared in full, so spacing, key order and the final newline of the fixture count too.
        EXPECT_EQ(run.output, ReadText(SaveFixture(std::string(name) + ".json"))) << name;
    }
}

TEST(SaveTool, WriteMakesASaveFileThatShowsTheSameJson) {
    TempFolder temp;
    for (const char* name : {"fresh", "no-stats", "basic"}) {
        std::filesystem::path out = temp.path() / (std::string(name) + ".dat");
        ProcessResult write =
            RunTrio("save write " + Quoted(SaveFixture(std::string(name) + ".json")) + " " + Quoted(out));
        ASSERT_EQ(write.status, 0) << write.output;
        EXPECT_EQ(write.output, "");
        ProcessResult show = RunTrio("save show " + Quoted(out));
        EXPECT_EQ(show.status, 0) << show.output;
        EXPECT_EQ(show.output, ReadText(SaveFixture(std::string(name) + ".json"))) << name;
        // The text is the .NET assembly identity that the serialized data carries. A matching show
        // does not prove it was written, so the raw bytes are searched for it.
        EXPECT_NE(ReadText(out).find("Trio, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"),
                  std::string::npos);
    }
}

TEST(SaveTool, NullWorldsAndLevelsShowAsNullAndWriteBackAsNull) {
    TempFolder temp;
    // The pieces join into one line without spaces, in the order show prints its keys, because the
    // output is compared as text. Nulls stand for a world, for levels on both sides of a real one,
    // and for three of that level's fields.
    const std::string json =
        R"({"LastLevelOpened":2,"LastWorldOpened":2,"TimePlayed":5,"WorldList":[null,{"LevelList":[null,)"
        R"({"complete":true,"checkpointReached":1,"collectablesFound":[true],"bestTime":null,)"
        R"("bestMoveCount":null,"undoCount":null},null]}]})";
    const std::filesystem::path out = temp.path() / "nulls.dat";
    ProcessResult write = RunTrio("save write " + Quoted(temp.Write("nulls.json", json)) + " " + Quoted(out));
    ASSERT_EQ(write.status, 0) << write.output;
    ProcessResult show = RunTrio("save show " + Quoted(out));
    EXPECT_EQ(show.status, 0) << show.output;
    // Show ends its output with a newline that the input lacks.
    EXPECT_EQ(show.output, json + "\n");
}

TEST(SaveTool, BadInputIsAClearErrorWithAFailingStatus) {
    TempFolder temp;
    std::vector<std::uint8_t> fixture = ReadBytes(SaveFixture("basic.dat"));
    // The cut at 700 bytes falls inside a class name. The error expected below reports 112 bytes
    // left of 120, so the name's text starts at byte 588, just after the offset 587 it gives.
    // Another length here would change those numbers, and the fixture must be at least 700 bytes
    // long.
    WriteBytes(temp.path() / "cut.dat", std::vector<std::uint8_t>(fixture.begin(), fixture.begin() + 700));
    auto text = [&](const char* name, std::string_view content) {
        WriteBytes(temp.path() / name, std::vector<std::uint8_t>(content.begin(), content.end()));
        return Quoted(temp.path() / name);
    };
    // The text is 22 characters long and stops after a comma, so the error points at column 23,
    // just past its end.
    std::string broken = text("broken.json", "{\"LastLevelOpened\": 1,");
    // Well-formed JSON whose only world is a number: the check that fails is on its shape, and the
    // error gives the element's path.
    std::string wrong =
        text("wrong.json", R"({"LastLevelOpened":1,"LastWorldOpened":1,"TimePlayed":0,"WorldList":[7]})");
    std::string huge =
        text("huge.json", R"({"LastLevelOpened":1,"LastWorldOpened":1,"TimePlayed":1e400,"WorldList":[]})");
    // Valid JSON that serves two cases: show rejects it as no save file, and write fails only on
    // the missing folder.
    std::string good = Quoted(SaveFixture("fresh.json"));
    const std::pair<std::string, std::string> cases[] = {
        {"save show " + Quoted(temp.path() / "none.dat"), "none.dat: no such file"},
        {"save show " + Quoted(temp.path() / "cut.dat"),
         "cut.dat: not a save file: byte 587: expected a class name of 120 bytes, found 112 left"},
        {"save show " + good, "fresh.json: not a save file: byte 0: expected the serialization header"},
        {"save show " + Quoted(temp.path()), "not a regular file"},
        {"save write " + broken + " " + Quoted(temp.path() / "out.dat"),
         "broken.json:1:23: malformed JSON: "},
        // Once an abort: "terminate called ... number overflow parsing '1e400'".
        {"save write " + huge + " " + Quoted(temp.path() / "out.dat"),
         "huge.json /TimePlayed: 1e400 is out of range: a number must lie between -1.8e308 and 1.8e308"},
        {"save write " + wrong + " " + Quoted(temp.path() / "out.dat"),
         "wrong.json: /WorldList/0: expected an object"},
        {"save write " + good + " " + Quoted(temp.path() / "missing" / "out.dat"),
         "out.dat: No such file or directory"},
        {"save show", "FILE is required"},
        {"save", "A subcommand is required"},
    };
    for (const auto& [args, expected] : cases) {
        ProcessResult run = RunTrio(args);
        EXPECT_NE(run.status, 0) << args;
        EXPECT_NE(run.output.find(expected), std::string::npos) << args << "\n" << run.output;
    }
    // The three writes from bad JSON all aim at this path; the write into the missing folder aims
    // elsewhere.
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "out.dat")) << "nothing is written from bad JSON";
}

TEST(SaveTool, DataDirIsAGlobalOption) {
    ProcessResult run = RunTrio("--help");
    EXPECT_NE(run.output.find("--data-dir"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("save"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace trio::test
