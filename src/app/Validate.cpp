#include "app/Validate.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "content/CharacterColors.h"
#include "content/GameContent.h"
#include "content/LevelBlueprint.h"
#include "content/WorldsFile.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/ContentProblem.h"
#include "engine/input/InputBindings.h"
#include "services/LanguageManager.h"
#include "services/TextKeys.h"

namespace trio {

namespace {

// Checks one file's JSON with the reader the game loads it with.
using Check = void (*)(const Json& json, const std::filesystem::path& file, ContentProblems& problems);

void CheckLevel(const Json& json, const std::filesystem::path&, ContentProblems& problems) {
    ReadLevel(json, problems);
}

void CheckController(const Json& json, const std::filesystem::path&, ContentProblems& problems) {
    AnimatorController::Parse(json, problems);
}

void CheckBindings(const Json& json, const std::filesystem::path&, ContentProblems& problems) {
    InputBindings::Parse(json, problems);
}

void CheckBank(const Json& json, const std::filesystem::path& file, ContentProblems& problems) {
    SoundBank bank;
    bank.Parse(json, file.parent_path(), problems);
}

void CheckColors(const Json& json, const std::filesystem::path&, ContentProblems& problems) {
    CharacterColors colors;
    colors.Read(json, problems);
}

// The worlds file, and a level file for each level it lists.
void CheckWorlds(const Json& json, const std::filesystem::path& file, ContentProblems& problems) {
    WorldsFile worlds;
    worlds.Read(json, problems);
    WorldsFile::CheckLevelFiles(json, file.parent_path() / "levels", problems);
}

// The .json files of a folder, sorted.
std::vector<std::filesystem::path> JsonFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".json") found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
}

// A language key that content names, and what names it.
struct ContentKey {
    std::string key;
    std::string usedBy;
};

// The keys the levels of a content folder name: each level's name (its title)
// and the key of each of its messages and its tutorials'. Read once per folder.
const std::vector<ContentKey>& ContentTextKeys(const std::filesystem::path& content) {
    static std::map<std::filesystem::path, std::vector<ContentKey>> read;
    auto [entry, fresh] = read.try_emplace(content.lexically_normal());
    std::vector<ContentKey>& keys = entry->second;
    if (!fresh) return keys;
    std::set<std::string> seen;
    auto add = [&](const std::string& key, std::string usedBy) {
        if (!key.empty() && seen.insert(key).second) keys.push_back({key, std::move(usedBy)});
    };
    for (const std::filesystem::path& file : JsonFiles(content / "levels")) {
        const LevelLoad load = LoadLevelFile(file);
        const std::string level = file.stem().string();
        add(level, "the title of level " + level);
        for (const CheckpointBlueprint& checkpoint : load.level.checkpoints)
            for (const MessageBlueprint& message : checkpoint.messages)
                add(message.messageKey, "a message of level " + level);
        for (const MessageBlueprint* message : MessagesOf(load.level.tutorials))
            add(message->messageKey, "a tutorial's message of level " + level);
        for (const MoveableBlueprint& moveable : load.level.mechanisms.moveables)
            add(moveable.woo, "the chat line of weighted platform " + moveable.id + " of level " + level);
    }
    return keys;
}

// A language file: its own reader; then an included language must hold every
// key the code and the content folder's levels ask for, and no other language
// file beside it may take its place in the list.
void CheckLanguage(const Json& json, const std::filesystem::path& file, ContentProblems& problems) {
    ContentProblems unread(problems.file());  // the text was read once already
    const std::string text = ReadContentText(file, unread).value_or("");
    const LanguageFile language = ReadLanguageFile(json, text, problems);
    const Json* texts = json.is_object() && json.contains("texts") ? &json["texts"] : nullptr;
    if (language.language.included && texts && texts->is_object()) {
        // A key whose text is wrong is reported as that already, not as missing too.
        std::set<std::string> held;
        for (const auto& [key, text] : texts->items()) held.insert(key);
        auto require = [&](const std::string& key, const std::string& usedBy) {
            if (!held.contains(key)) problems.Add("/texts", "no text for \"" + key + "\" (" + usedBy + ")");
        };
        for (const std::string& key : CodeTextKeys()) require(key, "a text of the game");
        for (const ContentKey& key : ContentTextKeys(file.parent_path().parent_path()))
            require(key.key, key.usedBy);
    }
    if (language.index < 0) return;
    for (const std::filesystem::path& other : JsonFiles(file.parent_path())) {
        std::error_code error;
        if (std::filesystem::equivalent(other, file, error)) continue;
        ContentProblems ignored(other.string());
        std::optional<Json> sibling = ReadContentJson(other, ignored);
        if (sibling && sibling->is_object() && sibling->value("index", Json()) == Json(language.index))
            problems.Add("/index", "the place " + std::to_string(language.index) + " is also " +
                                       other.filename().string() + "'s");
    }
}

// One kind of content file: where the content folder keeps it (every .json
// file of `folder`, or the one file `file` of it) and how it is checked.
struct ContentKind {
    const char* folder;  // "" for the content folder itself
    const char* file;    // nullptr: every .json file of the folder
    Check check;
    bool optional = false;  // a content folder may do without the file
};

// Every kind of content file the game reads; a new kind is one more line.
// The first is what a file of no other kind is taken for.
constexpr ContentKind kKinds[] = {
    {"levels", nullptr, CheckLevel},
    {"animation", nullptr, CheckController},
    {"input", "bindings.json", CheckBindings},
    {"audio", "bank.json", CheckBank},
    {"", "colors.json", CheckColors},
    {"languages", nullptr, CheckLanguage},
    {"", WorldsFile::kName, CheckWorlds, true},
};

// A named file is of the kind its folder holds (animation/, input/, audio/, languages/),
// or of its name (colors.json, worlds.json); anything else is a level.
const ContentKind& KindOf(const std::filesystem::path& file) {
    const std::string folder = file.parent_path().filename().string();
    const std::string name = file.filename().string();
    for (const ContentKind& kind : kKinds) {
        const bool byFolder = *kind.folder && folder == kind.folder;
        const bool byName = !*kind.folder && name == kind.file;
        if (byFolder || byName) return kind;
    }
    return kKinds[0];
}

struct ContentFile {
    std::filesystem::path path;
    std::string name;  // as problems name it
    const ContentKind* kind;
};

// Every content file of the content folder, named by its place in it ("levels/Level1_2.json").
std::vector<ContentFile> ContentFiles(const std::filesystem::path& content) {
    std::vector<ContentFile> files;
    for (const ContentKind& kind : kKinds) {
        const std::filesystem::path folder = content / kind.folder;
        std::vector<std::filesystem::path> paths =
            kind.file ? std::vector<std::filesystem::path>{folder / kind.file} : JsonFiles(folder);
        for (const std::filesystem::path& path : paths) {
            std::error_code error;
            if (kind.optional && !std::filesystem::exists(path, error)) continue;
            files.push_back({path, path.lexically_relative(content).string(), &kind});
        }
    }
    return files;
}

// The files a list of arguments names: a folder's .json files, or the file itself.
std::vector<ContentFile> NamedFiles(const std::vector<std::string>& arguments) {
    std::vector<ContentFile> files;
    for (const std::string& argument : arguments) {
        std::error_code error;
        std::vector<std::filesystem::path> paths = std::filesystem::is_directory(argument, error)
                                                       ? JsonFiles(argument)
                                                       : std::vector<std::filesystem::path>{argument};
        for (const std::filesystem::path& path : paths) files.push_back({path, path.string(), &KindOf(path)});
    }
    return files;
}

int Validate(const std::vector<std::string>& arguments, const std::string& contentOption) {
    std::vector<ContentFile> files;
    if (arguments.empty()) {
        std::string error;
        std::filesystem::path content = LocateContentFolder(contentOption, error);
        if (content.empty()) {
            std::cerr << "trio validate: " << error << "\n";
            return 2;
        }
        files = ContentFiles(content);
    } else {
        files = NamedFiles(arguments);
    }
    size_t count = 0;
    for (const ContentFile& file : files) {
        ContentProblems problems(file.name);
        if (std::optional<Json> json = ReadContentJson(file.path, problems))
            file.kind->check(*json, file.path, problems);
        count += problems.size();
        for (const ContentProblem& problem : problems.Take()) std::cout << problem.Text() << "\n";
    }
    std::cout << "validate: " << files.size() << (files.size() == 1 ? " file, " : " files, ") << count
              << (count == 1 ? " problem" : " problems") << "\n";
    return count == 0 ? 0 : 1;
}

}  // namespace

void AddValidateCommand(CLI::App& app, int& status, const std::string& contentOption) {
    CLI::App* validate = app.add_subcommand("validate", "Check content files and print every problem");
    validate->fallthrough();
    auto files = std::make_shared<std::vector<std::string>>();
    validate->add_option("FILES", *files,
                         "Content files or folders (default: every content file of the content folder)");
    validate->callback([&status, &contentOption, files] { status = Validate(*files, contentOption); });
}

}  // namespace trio
