// The diagnostics every content reader shares: one problem type (file, JSON
// pointer or line and column, message), the collector a reader reports into,
// and reading a content file's JSON without ever aborting on bad text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

namespace trio {

using Json = nlohmann::json;

// One problem in a content file: the file, where in it (a JSON pointer such as
// "/tiles/4/kind", or a line and column for text that is not JSON) and what.
struct ContentProblem {
    std::string file;
    std::string pointer;
    int line = 0;  // 1-based; 0 when the problem has a pointer instead
    int column = 0;
    std::string message;

    // "Level1_2.json /tiles/4/kind: unknown "lava"", "Level1_2.json:3:14: malformed JSON: ...",
    // or "Level1_2.json: cannot be read: ..." for the file as a whole.
    std::string Text() const;
};

// The problems of one content file, in the order a reader finds them. Adding
// and asking are constant time (for a pointer of bounded depth), so a file
// with a great many mistakes is checked as fast as a sound one.
class ContentProblems {
  public:
    explicit ContentProblems(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }

    // A problem at a JSON pointer; "" is the file as a whole.
    void Add(const std::string& pointer, std::string message);
    // A problem at a line and column of text that is not JSON.
    void AddAt(int line, int column, std::string message);

    // Whether a problem was found at pointer or anywhere inside it.
    bool Has(std::string_view pointer) const;
    bool empty() const { return problems_.empty(); }
    size_t size() const { return problems_.size(); }

    // Names what stands at pointer (`what` "tile", `id` "e"): every problem
    // inside it ends with its names, outermost first, as in `(layer "Base",
    // state "Idle")`, unless the message quotes the id already.
    void Name(const std::string& pointer, std::string what, std::string id);

    // The problems found, each with the names of what it lies in.
    std::vector<ContentProblem> Take();

  private:
    struct Entity {
        std::string what;
        std::string id;
    };

    std::string file_;
    std::vector<ContentProblem> problems_;
    // Lets the sets find a string_view without making a string of it.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    std::unordered_set<std::string, Hash, std::equal_to<>>
        inside_;  // every pointer holding a problem, and its parents
    std::unordered_map<std::string, Entity, Hash, std::equal_to<>> names_;
};

// A JSON pointer one step further: the key escaped as pointers escape it ("~0"
// for '~', "~1" for '/'), or an index.
std::string PointerTo(std::string_view pointer, std::string_view key);
std::string PointerTo(std::string_view pointer, size_t index);

// A number as problems show it: "3", "0.25", "1e+06".
std::string ShownNumber(double value);
// A value as problems show it: its JSON, cut short past 40 characters.
std::string ShownValue(const Json& value);

// The text of a content file; nothing, with a problem, when it cannot be read.
std::optional<std::string> ReadContentText(const std::filesystem::path& path, ContentProblems& problems);

// Where and why text is not JSON: a syntax error at its line and column, or a
// number beyond a double at the pointer of its field.
void ReportMalformedJson(std::string_view text, ContentProblems& problems);

// Each key that an object of the JSON text holds more than once, as a problem
// at the key's pointer: a parsed document keeps only the last of its values,
// so only the text tells. Text that is not JSON reports nothing here.
void ReportRepeatedKeys(std::string_view text, ContentProblems& problems);

// JSON from text; nothing, with the problem, when the text is not JSON (a
// number too large for a double among them). JsonT is Json or ordered_json.
template <class JsonT = Json>
std::optional<JsonT> ParseContentJson(std::string_view text, ContentProblems& problems) {
    JsonT json = JsonT::parse(text.begin(), text.end(), nullptr, false);
    if (!json.is_discarded()) return json;
    ReportMalformedJson(text, problems);
    return std::nullopt;
}

// A content file's JSON; nothing, with the problem, when it cannot be read or parsed.
std::optional<Json> ReadContentJson(const std::filesystem::path& path, ContentProblems& problems);

}  // namespace trio
