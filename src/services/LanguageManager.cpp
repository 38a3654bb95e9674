/*
 * Loads the game's languages from JSON files, keeps track of the chosen one and answers requests
 * for texts by key. LanguageLibrary::Load puts each file's language at the place its index names,
 * BuildLanguageManager copies the list into the manager, and Awake picks a language and builds the
 * lookup tables. Until those tables are built, ordinary keys find no text. A request runs from
 * LocalizedText through the manager to the current language, and a switch makes the manager
 * rewrite the texts registered with AddString.
 */
#include "services/LanguageManager.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "engine/core/ComponentTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PlayerPrefs.h"
#include "services/GameStatus.h"
#include "services/LanguageButton.h"
#include "services/StringReplace.h"
#include "services/TextKeys.h"

namespace trio {

// A language.

void Language::LanguageItem::Describe(Fields& f) {
    f("key", key);
    f("value", value);
}

void Language::Describe(Fields& f) {
    f("included", included);
    f("languageName", languageName);
    f("nativeName", nativeName);
    f("mainFont", mainFont);
    f("richTextFont", richTextFont);
    f("dropShadowMaterial", dropShadowMaterial);
    f("worldMaterial", worldMaterial);
    f("worldDropShadowMaterial", worldDropShadowMaterial);
    f("adjustMainFontSize", adjustMainFontSize);
    f("languageItems", languageItems);
}

// Lookups read only localizedText, so a change to languageItems shows after this has run again.
// try_emplace leaves an existing entry alone and reports it as not fresh, which is how a repeated
// key is noticed: the texts "A" and then "B" under one key log a line and leave "B".
void Language::BuildDictionary() {
    localizedText.clear();
    for (const LanguageItem& item : languageItems)
        if (auto [entry, fresh] = localizedText.try_emplace(item.key, item.value); !fresh) {
            Log::Line("Language " + languageName + ": the key \"" + item.key +
                      "\" is written twice; its last text stands");
            entry->second = item.value;
        }
}

// Two keys are special. The level name key is replaced by the active scene's name, so each scene's
// title is stored under that scene's name. The level number key is answered by the running game,
// and without one falls back to the language's own entry or kMissing.
std::string Language::GetLocalizedValue(std::string_view key) const {
    std::string lookup(key);
    if (key == texts::kLevelName && Engine::HasCurrent()) lookup = Engine::Current().scenes().activeScene();
    auto found = localizedText.find(lookup);
    std::string value = found == localizedText.end() ? std::string(LanguageManager::kMissing) : found->second;
    if (key == texts::kLevelNumber)
        if (GameStatus* game = GameStatus::Current()) return std::to_string(game->loadedTotalLevel());
    return value;
}

// The manager.

void LanguageManager::Awake() {
    // A manager that fails to become the singleton stops here, with no language chosen and no
    // tables built.
    if (!ClaimSingleton()) return;
    if (UseSavedLanguageSelection) {
        // The default of -1 is no valid index, so an absent preference fails the test below just
        // as a bad one does. HasKey then tells them apart, and only a stored choice that is not
        // offered is logged: a saved 5 among three languages, for example.
        const int saved = PlayerPrefs::GetInt(kLanguageKey, -1);
        const bool offered = saved >= 0 && saved < static_cast<int>(Languages.size()) &&
                             Languages[static_cast<size_t>(saved)].included;
        if (PlayerPrefs::HasKey(kLanguageKey) && offered) {
            currentLanguage = saved;
        } else {
            if (PlayerPrefs::HasKey(kLanguageKey))
                Log::Line("Language: the saved choice " + std::to_string(saved) +
                          " is no language the game offers; it is passed over");
            // Falls back to language 0 when the device's language is not offered. The result is
            // not stored here, so detection runs again at the next start unless a choice has been
            // saved.
            if (AutoDetectLanguage) currentLanguage = DetectDeviceLanguage(0);
        }
    }
    // Languages that are not included get their tables too, and a later switch has nothing to
    // build.
    for (Language& language : Languages) language.BuildDictionary();
}

void LanguageManager::Describe(Fields& f) {
    f("UseSavedLanguageSelection", UseSavedLanguageSelection);
    f("AutoDetectLanguage", AutoDetectLanguage);
    f("Languages", Languages);
    f("currentLanguage", currentLanguage);
}

// Names must match exactly, and the first included match in list order wins.
int LanguageManager::DetectDeviceLanguage(int defaultLanguage) const {
    const std::string device = Application::systemLanguageName();
    for (size_t i = 0; i < Languages.size(); ++i)
        if (Languages[i].languageName == device && Languages[i].included) return static_cast<int>(i);
    return defaultLanguage;
}

void LanguageManager::SwitchLanguage(int target) {
    // A target outside the list or not included is ignored before anything changes, so both the
    // current language and the saved choice stay.
    if (target < 0 || target >= static_cast<int>(Languages.size())) return;
    if (!Languages[static_cast<size_t>(target)].included) return;
    // Set before the texts are rewritten, so a text that asks the manager during SwitchText
    // already gets the new language.
    currentLanguage = target;
    PlayerPrefs::SetInt(kLanguageKey, target);
    // A text may register others while it is rewritten; the copy is the register as it stood.
    const std::vector<Ref<StringReplace>> registered = stringReplacers;
    // References whose text is gone are passed over here, so the register need not be pruned
    // before a switch.
    for (const Ref<StringReplace>& text : registered)
        if (text) text->SwitchText(target);
}

// Null when the index is outside the list, as with an empty one. The pointer leads into Languages
// and holds only while that list is not resized or replaced.
const Language* LanguageManager::CurrentLanguage() const {
    if (currentLanguage < 0 || currentLanguage >= static_cast<int>(Languages.size())) return nullptr;
    return &Languages[static_cast<size_t>(currentLanguage)];
}

std::string LanguageManager::GetLocalizedValue(std::string_view key) const {
    const Language* language = CurrentLanguage();
    return language ? language->GetLocalizedValue(key) : std::string(kMissing);
}

// Compares by address, so registering a text again has no effect and it is rewritten once per
// switch.
void LanguageManager::AddString(StringReplace& target) {
    for (const Ref<StringReplace>& text : stringReplacers)
        if (text.get() == &target) return;
    stringReplacers.emplace_back(&target);
}

void LanguageManager::PruneList() {
    std::erase_if(stringReplacers, [](const Ref<StringReplace>& text) { return !text; });
}

// Gives the same kMissing without a manager as for an unknown key, so callers need no test of
// their own.
std::string LocalizedText(std::string_view key) {
    const LanguageManager* languages = LanguageManager::Instance();
    return languages ? languages->GetLocalizedValue(key) : std::string(LanguageManager::kMissing);
}

// Language files.

namespace {

// A font is a face's file name: no folder, no leading dot.
bool IsFontName(const std::string& name) {
    // The test for empty comes first because front() needs a character. "DejaVuSans" passes, while
    // "fonts/DejaVuSans" and ".DejaVuSans" do not.
    return !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string::npos;
}

void CheckFont(const Fields& f, std::string_view field, const std::string& name, ContentProblems& problems) {
    if (!IsFontName(name))
        problems.Add(f.At(field), "\"" + name + "\" is not a font: name a face by its file's name, without " +
                                      "a folder (\"DejaVuSans\", \"NotoSansCJK\")");
}

void CheckMaterial(const Fields& f, std::string_view field, const std::string& name,
                   ContentProblems& problems) {
    // An empty name is valid and means no material.
    if (!name.empty() && !IsTextMaterial(name))
        problems.Add(f.At(field), "unknown text material \"" + name +
                                      "\" (the materials: " + TextMaterialNames() + ", or \"\" for none)");
}

// The names of the system languages, for problems.
std::string SystemLanguageNames() {
    std::string names;
    for (const auto& [language, name] : EnumNames<SystemLanguage>::entries)
        if (language != SystemLanguage::Unknown) names += (names.empty() ? "" : ", ") + std::string(name);
    return names;
}

bool IsSystemLanguageName(const std::string& name) {
    SystemLanguage language = SystemLanguage::Unknown;
    // Unknown is refused even if it was read from a matching name, since it stands for no
    // language.
    return EnumFromName(name, language) && language != SystemLanguage::Unknown;
}

// The texts object: each text a string that is not empty.
void ReadTexts(const Json& texts, const std::string& at, Language& language, ContentProblems& problems) {
    // A wrong container ends the reading, whereas a wrong entry is reported under its own pointer
    // and skipped, so the good texts around it are kept.
    if (!texts.is_object()) {
        problems.Add(at, "not an object of texts by key ({\"LevelName\": \"...\"})");
        return;
    }
    for (const auto& [key, value] : texts.items()) {
        const std::string pointer = PointerTo(at, key);
        if (!value.is_string()) {
            problems.Add(pointer, "not a text: expected a string, found " + ShownValue(value));
            continue;
        }
        if (value.get_ref<const std::string&>().empty()) {
            problems.Add(pointer, "empty text");
            continue;
        }
        // Entries are only collected here; BuildDictionary turns them into the lookup table later.
        language.languageItems.push_back({key, value.get<std::string>()});
    }
}

}  // namespace

// Returns whatever could be read even when problems were found, so the caller has to look at
// problems to know whether the file was sound.
LanguageFile ReadLanguageFile(const Json& root, std::string_view text, ContentProblems& problems) {
    LanguageFile file;
    Language& language = file.language;
    Fields f = Fields::Loader(root, problems);
    if (!f.valid()) return file;
    // Read and then dropped: asking for the field makes it a known key, which RefuseUnknownKeys
    // would otherwise report.
    std::string note;  // for the translator
    f("note", note);
    f("index", file.index).Required("the language's place in the list (0 is the default language)").Min(0);
    f("included", language.included);
    f("languageName", language.languageName).Required("the device language it matches (\"German\")");
    f("nativeName", language.nativeName).Required("its name in itself, as its button shows it");
    f("mainFont", language.mainFont);
    f("richTextFont", language.richTextFont);
    f("dropShadowMaterial", language.dropShadowMaterial);
    f("worldMaterial", language.worldMaterial);
    f("worldDropShadowMaterial", language.worldDropShadowMaterial);
    f("adjustMainFontSize", language.adjustMainFontSize).Between(0, 4);
    // An empty name is left out of this test, so that a missing one is not also reported as an
    // unknown language.
    if (!language.languageName.empty() && !IsSystemLanguageName(language.languageName))
        problems.Add(f.At("languageName"),
                     "\"" + language.languageName +
                         "\" is no system language (the names: " + SystemLanguageNames() + ")");
    CheckFont(f, "mainFont", language.mainFont, problems);
    CheckFont(f, "richTextFont", language.richTextFont, problems);
    CheckMaterial(f, "dropShadowMaterial", language.dropShadowMaterial, problems);
    CheckMaterial(f, "worldMaterial", language.worldMaterial, problems);
    CheckMaterial(f, "worldDropShadowMaterial", language.worldDropShadowMaterial, problems);
    if (const Json* texts = f.Raw("texts"))
        ReadTexts(*texts, f.At("texts"), language, problems);
    else
        problems.Add(f.At("texts"), "missing: the language's texts by key");
    // Has to follow the last field read, since a key not yet asked for would count as unknown.
    f.RefuseUnknownKeys();
    // Works on the text because a parsed object keeps one value per key and no longer shows a
    // repeat.
    ReportRepeatedKeys(text, problems);
    return file;
}

bool LanguageLibrary::Load(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error code keeps a missing or unreadable folder from throwing: the loop ends and the
    // files found so far are used.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".json") files.push_back(it->path());
    // Directory order is unspecified. Sorting makes the outcome repeatable when two files claim
    // the same place.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        Log::Line("Content: no language files in " + folder.string() + "; every text shows \"Missing\"");
        return false;
    }
    bool ok = true;
    // Marks the places a file has taken, which tells a real language from a gap made by the resize
    // below.
    std::vector<bool> filled;
    for (const std::filesystem::path& path : files) {
        ContentProblems problems(path.string());
        // Each stage runs only if the one before gave a result; otherwise file is a default
        // LanguageFile and the problems gathered so far are still logged.
        std::optional<std::string> text = ReadContentText(path, problems);
        std::optional<Json> root = text ? ParseContentJson(*text, problems) : std::nullopt;
        LanguageFile file = root ? ReadLanguageFile(*root, *text, problems) : LanguageFile{};
        // A negative index becomes a huge number here, but index is used only after file.index has
        // been tested to be at least 0.
        const size_t index = static_cast<size_t>(file.index);
        // The file that sorts first keeps the place.
        if (file.index >= 0 && index < filled.size() && filled[index]) {
            problems.Add("/index", "the place " + std::to_string(file.index) +
                                       " is another language's; this file is left out");
        } else if (file.index >= 0) {
            // Files may come in any order of index. If the first one has index 2, the list grows
            // to three and places 0 and 1 become gaps that are not included, so they are neither
            // detected nor switched to until a later file fills them.
            if (languages.size() <= index) {
                Language gap;
                gap.included = false;
                languages.resize(index + 1, gap);
                filled.resize(index + 1, false);
            }
            languages[index] = std::move(file.language);
            filled[index] = true;
        }
        // Asked before Take hands the problems over for logging. One faulty file makes the result
        // false but does not stop the files after it.
        ok = ok && problems.empty();
        for (const ContentProblem& problem : problems.Take()) Log::Line("Content: " + problem.Text());
    }
    return ok;
}

LanguageManager& BuildLanguageManager(const LanguageLibrary& library) {
    AddTextMaterials();
    // Stays open while Languages is filled, because Awake chooses from that list and builds its
    // tables.
    Engine::Construction construction(Engine::Current());
    LanguageManager& manager = GameObject::Create("LanguageManager").AddComponent<LanguageManager>();
    // A copy, so the manager's tables and later changes leave the library as it was loaded.
    manager.Languages = library.languages;
    return manager;
}

// One call registers the manager together with the text and button components that work with it.
void RegisterLanguageComponents() {
    ComponentTypes::Register<LanguageManager>("LanguageManager");
    ComponentTypes::Register<StringReplace>("StringReplace");
    ComponentTypes::Register<MatchFont>("MatchFont");
    ComponentTypes::Register<ChangeFontStyle>("ChangeFontStyle");
    ComponentTypes::Register<LanguageButton>("LanguageButton");
}

}  // namespace trio
