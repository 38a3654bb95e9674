/*
 * Collects the problems of content files and turns their text into JSON, reporting bad syntax
 * instead of throwing. A file is read whole and parsed once; only when that fails is the text
 * parsed again, by a handler that follows the open objects and arrays to tell where it broke.
 * Repeated keys take a separate pass, which ReadContentJson does not make. A collector gathers one
 * file's problems until Take adds the names and empties it, so names must be given before Take.
 */
#include "engine/core/ContentProblem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace trio {

std::string ContentProblem::Text() const {
    if (line > 0) return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
    if (pointer.empty()) return file + ": " + message;
    return file + " " + pointer + ": " + message;
}

void ContentProblems::Add(const std::string& pointer, std::string message) {
    // The pointer and each of its parents, so that Has asks one set whatever the depth.
    for (size_t end = pointer.size();; end = pointer.rfind('/', end - 1)) {
        // "/tiles/4" adds "/tiles/4", "/tiles" and "". A prefix already in the set has its own
        // parents there too, so the walk can stop early; the problem itself is still recorded
        // below.
        if (!inside_.emplace(pointer, 0, end).second) break;
        // Must come before the loop's step, where end - 1 would wrap around at zero.
        if (end == 0) break;
    }
    problems_.push_back({file_, pointer, 0, 0, std::move(message)});
}

void ContentProblems::AddAt(int line, int column, std::string message) {
    // Adds the empty pointer, so Has("") is true after a problem that has only a line and column.
    inside_.emplace();
    problems_.push_back({file_, "", line, column, std::move(message)});
}

bool ContentProblems::Has(std::string_view pointer) const {
    return inside_.contains(pointer);
}

// A second name for the same pointer replaces the first.
void ContentProblems::Name(const std::string& pointer, std::string what, std::string id) {
    names_[pointer] = {std::move(what), std::move(id)};
}

std::vector<ContentProblem> ContentProblems::Take() {
    if (!names_.empty())
        for (ContentProblem& problem : problems_) {
            const std::string& pointer = problem.pointer;
            std::string names;
            // Visits each prefix that ends at a '/' or at the end of the pointer, shortest first,
            // which puts the outermost name first. "/layers/0/states" gives "/layers", "/layers/0"
            // and the whole; starting at 1 passes over the leading slash.
            for (size_t end = 1; end <= pointer.size(); ++end) {
                if (end < pointer.size() && pointer[end] != '/') continue;
                auto it = names_.find(std::string_view(pointer).substr(0, end));
                if (it == names_.end()) continue;
                const std::string quoted = "\"" + it->second.id + "\"";
                // The search includes the quotation marks, so the id "e" does not count as
                // mentioned just because the message has that letter in a word.
                if (problem.message.find(quoted) != std::string::npos) continue;
                names += (names.empty() ? "" : ", ") + it->second.what + " " + quoted;
            }
            if (!names.empty()) problem.message += " (" + names + ")";
        }
    inside_.clear();
    names_.clear();
    // Leaves an empty list behind; the file name stays, so the collector can be filled again.
    return std::exchange(problems_, {});
}

std::string PointerTo(std::string_view pointer, std::string_view key) {
    std::string out(pointer);
    out += '/';
    // Each character of the key is looked at once, so the '~' written for a '/' is not escaped a
    // second time: "a/b~c" becomes "a~1b~0c".
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string PointerTo(std::string_view pointer, size_t index) {
    return std::string(pointer) + "/" + std::to_string(index);
}

std::string ShownNumber(double value) {
    // %g keeps six significant digits, so 1234567 shows as "1.23457e+06".
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string ShownValue(const Json& value) {
    std::string text = value.dump();
    // 41 bytes or more are cut to 37 plus three dots, 40 in all; exactly 40 pass uncut.
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

std::optional<std::string> ReadContentText(const std::filesystem::path& path, ContentProblems& problems) {
    std::error_code error;
    // With an error_code a failed lookup does not throw: it gives a status that the next test
    // takes as not existing.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        problems.Add("", "cannot be read: no such file");
        return std::nullopt;
    }
    // Asked before opening, because on some platforms a directory opens as a stream and fails only
    // when read.
    if (!std::filesystem::is_regular_file(status)) {
        problems.Add("", "cannot be read: not a regular file");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    // A file that cannot be opened sets the fail bit without the end-of-file bit, which is what
    // this catches. An empty file passes and gives an empty text.
    if (!in && !in.eof()) {
        problems.Add("", std::string("cannot be read: ") + std::strerror(errno));
        return std::nullopt;
    }
    return text;
}

namespace {

// Follows the structure of JSON text as it is parsed, so that a problem the
// parser meets can be told by the pointer of the value it was reading.
class JsonLocator : public nlohmann::json_sax<Json> {
  public:
    // Holds a view of the text and a reference to the collector, so both must outlive the locator.
    explicit JsonLocator(std::string_view text, ContentProblems& problems)
        : text_(text), problems_(problems) {}

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override {
        frames_.push_back({false, 0, {}});
        return true;
    }
    bool key(string_t& key) override {
        frames_.back().key = key;
        return true;
    }
    bool end_object() override { return End(); }
    bool start_array(std::size_t) override {
        frames_.push_back({true, 0, {}});
        return true;
    }
    bool end_array() override { return End(); }

    bool parse_error(std::size_t position, const std::string& token, const Json::exception& error) override {
        // Tells ReportMalformedJson that a problem has been added, so that it leaves out its
        // general one. Both branches return false, which ends the parse.
        reported_ = true;
        constexpr int kNumberOverflow = 406;
        if (error.id == kNumberOverflow) {
            // The parser reports such a number in place of passing it to number_float, so the
            // array index has not moved on and the pointer still names this number.
            problems_.Add(Pointer(),
                          token + " is out of range: a number must lie between -1.8e308 and 1.8e308");
            return false;
        }
        // Where the parser stopped: the last character it read.
        const size_t end = std::min<size_t>(position == 0 ? 0 : position - 1, text_.size());
        int line = 1;
        size_t lineStart = 0;
        for (size_t i = 0; i < end; ++i)
            if (text_[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        // The reason without the parser's own "[json.exception...] ... line 5, column 3: ".
        std::string what = error.what();
        const size_t column = what.find("column ");
        const size_t reason = column == std::string::npos ? std::string::npos : what.find(": ", column);
        // A message without "column " and a later ": " is kept whole.
        if (reason != std::string::npos) what = what.substr(reason + 2);
        problems_.AddAt(line, static_cast<int>(end - lineStart) + 1, "malformed JSON: " + what);
        return false;
    }

    bool reported() const { return reported_; }

  private:
    struct Frame {
        bool array;
        size_t index;  // arrays: the element being read
        std::string key;
    };

    bool Value() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
        return true;
    }
    // A container counts as one value of its parent, and only once closed, so the frame is popped
    // before the parent's index moves. In [[1],[2,3]] the parent's index is 1 throughout the
    // second array, and the 3 is found at "/1/1".
    bool End() {
        frames_.pop_back();
        return Value();
    }
    std::string Pointer() const {
        std::string pointer;
        for (const Frame& frame : frames_)
            pointer = frame.array ? PointerTo(pointer, frame.index) : PointerTo(pointer, frame.key);
        return pointer;
    }

    std::string_view text_;
    ContentProblems& problems_;
    std::vector<Frame> frames_;
    bool reported_ = false;
};

}  // namespace

// Call this only for text that has already failed to parse: when this pass meets no error it still
// adds a general problem, so the caller of a failed parse never goes without one.
void ReportMalformedJson(std::string_view text, ContentProblems& problems) {
    JsonLocator locator(text, problems);
    Json::sax_parse(text.begin(), text.end(), &locator);
    if (!locator.reported()) problems.AddAt(1, 1, "malformed JSON");
}

namespace {

// Walks the text's objects and arrays, keeping the keys seen in each open object.
class RepeatedKeyScan {
  public:
    // The parser is a template that calls these methods by name, so no base class is needed, but
    // their names and parameters must fit what it calls.
    explicit RepeatedKeyScan(ContentProblems& problems) : problems_(problems) {}

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(Json::number_integer_t) { return Value(); }
    bool number_unsigned(Json::number_unsigned_t) { return Value(); }
    bool number_float(Json::number_float_t, const std::string&) { return Value(); }
    bool string(std::string&) { return Value(); }
    bool binary(Json::binary_t&) { return Value(); }
    bool start_object(std::size_t) { return Open(true); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_array() { return Close(); }
    bool key(std::string& key) {
        Level& level = levels_.back();
        level.key = key;
        // The first insert fails from the second occurrence on, and the second set lets only one
        // report through: {"a":1,"a":2,"a":3} gives a single problem at "/a".
        if (!level.keys.insert(key).second && level.reported.insert(key).second)
            problems_.Add(PointerTo(level.pointer, key), "repeated key: only its last value is read");
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  private:
    // The pointer is built once, when the object or array opens, so a problem inside it needs just
    // one more step.
    struct Level {
        std::string pointer;
        bool object = false;
        size_t index = 0;  // the next item's, in an array
        std::string key;   // the value's, in an object
        std::unordered_set<std::string> keys;
        std::unordered_set<std::string> reported;
    };

    // The pointer of the value that comes next.
    std::string Next() const {
        if (levels_.empty()) return "";
        const Level& level = levels_.back();
        return level.object ? PointerTo(level.pointer, level.key) : PointerTo(level.pointer, level.index);
    }
    // One value done: an array moves to its next item.
    bool Value() {
        if (!levels_.empty() && !levels_.back().object) ++levels_.back().index;
        return true;
    }
    bool Open(bool object) {
        Level level;
        // Must be asked before the push, while the last level is still the parent whose key or
        // index names this value.
        level.pointer = Next();
        level.object = object;
        levels_.push_back(std::move(level));
        return true;
    }
    bool Close() {
        levels_.pop_back();
        return Value();
    }

    ContentProblems& problems_;
    std::vector<Level> levels_;
};

}  // namespace

void ReportRepeatedKeys(std::string_view text, ContentProblems& problems) {
    RepeatedKeyScan scan(problems);
    // The final false turns off strict parsing, so whatever follows the first complete value is
    // not read.
    Json::sax_parse(text.begin(), text.end(), &scan, Json::input_format_t::json, false);
}

std::optional<Json> ReadContentJson(const std::filesystem::path& path, ContentProblems& problems) {
    std::optional<std::string> text = ReadContentText(path, problems);
    if (!text) return std::nullopt;
    return ParseContentJson(*text, problems);
}

}  // namespace trio
