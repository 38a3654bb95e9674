// The save tools: `show` reads a save file and prints its JSON form, `write` makes a save file from it.
#include "app/SaveTool.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/ContentProblem.h"
#include "engine/store/DataFolder.h"
#include "engine/store/SavedData.h"

namespace trio {

namespace {

// Returns 1 as well as printing, so a caller can report a problem and leave with a single `return
// Fail(...)`.
int Fail(const std::string& command, const std::string& file, const std::string& why) {
    std::cerr << "trio save " << command << ": " << file << ": " << why << "\n";
    return 1;
}

// Reads a file whole, or says why not.
bool ReadInput(const std::string& command, const std::string& path, FileRead& out, int& status) {
    // Sets status only for the two failing states and leaves it untouched when the bytes were
    // read, so on false a caller can return status as it stands.
    out = ReadWholeFile(path);
    if (out.state == FileRead::State::Missing) status = Fail(command, path, "no such file");
    if (out.state == FileRead::State::Failed) status = Fail(command, path, out.error);
    return out.state == FileRead::State::Read;
}

int Show(const std::string& path) {
    FileRead file;
    int status = 0;
    if (!ReadInput("show", path, file, status)) return status;
    SavedDataResult parsed = ParseSavedData(file.bytes);
    // The error is dereferenced only on this path, where parsing has failed.
    if (!parsed) return Fail("show", path, "not a save file: " + parsed.error->Message());
    std::cout << SavedDataToJson(parsed.data).dump() << "\n";
    return 0;
}

// Reads, parses and converts the JSON in full before touching outPath, so a mistake in the input
// leaves an existing save file as it was.
int Write(const std::string& jsonPath, const std::string& outPath) {
    FileRead file;
    int status = 0;
    if (!ReadInput("write", jsonPath, file, status)) return status;
    ContentProblems problems(jsonPath);
    // A view into file.bytes, not a copy: file has to stay alive and unchanged while text is in
    // use.
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    std::optional<nlohmann::ordered_json> json = ParseContentJson<nlohmann::ordered_json>(text, problems);
    if (!json) {
        std::cerr << "trio save write: " << problems.Take().front().Text() << "\n";
        return 1;
    }
    SavedData data;
    std::string error;
    if (!SavedDataFromJson(*json, data, error)) return Fail("write", jsonPath, error);
    if (FileStatus written = WriteFileAtomically(outPath, SerializeSavedData(data)); !written)
        return Fail("write", outPath, written.error);
    return 0;
}

}  // namespace

void AddSaveCommands(CLI::App& app, int& status) {
    CLI::App* save =
        app.add_subcommand("save", "Save files (SavedProgress.dat): show one as JSON, write one");
    // Exactly one of show and write has to follow; a bare `trio save` is a usage error.
    save->require_subcommand(1);

    // Shared because the callbacks run during parsing, after this function has returned, when a
    // local string would be gone. status is held by reference instead, so the caller's variable
    // has to outlive the parse.
    auto file = std::make_shared<std::string>();
    CLI::App* show = save->add_subcommand("show", "Print a save file as JSON");
    show->add_option("FILE", *file, "The save file")->required();
    show->callback([&status, file] { status = Show(*file); });

    auto json = std::make_shared<std::string>();
    auto out = std::make_shared<std::string>();
    CLI::App* write = save->add_subcommand("write", "Write a save file from JSON in the form show prints");
    write->add_option("JSON", *json, "The JSON file")->required();
    write->add_option("FILE", *out, "The save file to write (replaced atomically)")->required();
    write->callback([&status, json, out] { status = Write(*json, *out); });
}

}  // namespace trio
