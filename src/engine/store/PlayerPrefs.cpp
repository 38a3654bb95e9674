// The settings store's file (a flat JSON object: whole numbers, numbers with a point, strings) and the
// PlayerPrefs verbs.
#include "engine/store/PlayerPrefs.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/FloatText.h"

namespace trio {

// Keeps settings in memory as typed entries and mirrors them to one JSON file. The constructor
// loads the file, getters read only memory, and a changing call goes through Changed, which
// rewrites the whole file at once or, while a hold is open, marks the write as waiting.
// PlayerPrefs owns a single replaceable store, and its Batch holds that store for a scope so that
// many changes cost one write.
SettingsStore::SettingsStore(DataFolder folder) : folder_(std::move(folder)) {
    Load();
}

// Covers a store closed while a hold is still open; without a hold each change has already gone
// through Flush.
SettingsStore::~SettingsStore() {
    if (waiting_) Flush();
}

void SettingsStore::Hold() {
    ++holds_;
}

void SettingsStore::Release() {
    // The order of the tests matters: a count of 0 is left alone rather than decremented, and only
    // the last release goes on. After two holds and a change, the first release writes nothing and
    // the second writes once.
    if (holds_ == 0 || --holds_ > 0 || !waiting_) return;
    waiting_ = false;
    Flush();
}

void SettingsStore::Load() {
    FileRead file = folder_.Read(kFileName);
    // No file is the normal first start, so it leaves the entries empty and logs nothing.
    if (file.state == FileRead::State::Missing) return;
    std::string why;
    if (file.state == FileRead::State::Failed) {
        why = file.error;
    } else {
        // The last argument turns exceptions off, so bad text comes back as a discarded value and
        // is handled like the other faults.
        nlohmann::json json = nlohmann::json::parse(file.bytes.begin(), file.bytes.end(), nullptr, false);
        if (json.is_discarded()) {
            why = "not valid JSON";
        } else if (!json.is_object()) {
            why = "not a JSON object";
        } else {
            for (const auto& [key, value] : json.items()) {
                if (value.is_number_integer()) {
                    // Unsigned values are compared as unsigned first, since a huge one read as
                    // signed could turn negative and pass. For example 3000000000 is above
                    // INT32_MAX and is refused.
                    bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= INT32_MAX
                                                           : value.get<std::int64_t>() >= INT32_MIN &&
                                                                 value.get<std::int64_t>() <= INT32_MAX;
                    if (!fits) {
                        why = "\"" + key + "\" is a whole number beyond 32 bits";
                        break;
                    }
                    entries_[key] = static_cast<int>(value.get<std::int64_t>());
                } else if (value.is_number_float()) {
                    // Compared as a double before narrowing, because converting a value such as
                    // 1e39 to float is undefined.
                    if (std::fabs(value.get<double>()) > FLT_MAX) {
                        why = "\"" + key + "\" is a number beyond the range of a float";
                        break;
                    }
                    entries_[key] = static_cast<float>(value.get<double>());
                } else if (value.is_string()) {
                    entries_[key] = value.get<std::string>();
                } else {
                    why = "\"" + key + "\" is not a whole number, a number or a string";
                    break;
                }
            }
        }
    }
    if (why.empty()) return;
    // Loading is all or nothing: entries read before the faulty one are dropped too. The file is
    // then renamed, so the next write does not replace it.
    entries_.clear();
    std::string line = "Settings file " + folder_.PathOf(kFileName).string() + " is damaged (" + why + "): ";
    if (FileStatus moved = folder_.Rename(kFileName, kDamagedName); moved)
        line += "kept aside as " + folder_.PathOf(kDamagedName).string() + "; settings start from defaults";
    else
        line += "could not keep it aside (" + moved.error + "); settings start from defaults";
    Log::Line(line);
}

bool SettingsStore::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

// A stored float or string counts as absent and yields the default; nothing is converted or
// rounded.
int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    // A whole number is accepted as a float, so a stored 3 reads as 3.0. GetInt does not convert
    // the other way.
    if (const int* v = std::get_if<int>(&it->second)) return static_cast<float>(*v);
    return defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool SettingsStore::SetInt(std::string_view key, int value) {
    return Put(key, value);
}

bool SettingsStore::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity. The library would write null, which Load refuses, and that
    // would cost all the settings at the next start.
    if (!std::isfinite(value)) {
        Log::Line("Settings: \"" + std::string(key) + "\" not set: " + std::to_string(value) +
                  " is not a finite number");
        return false;
    }
    return Put(key, value);
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
    return Put(key, std::string(value));
}

bool SettingsStore::DeleteKey(std::string_view key) {
    auto it = entries_.find(key);
    // Deleting an absent key succeeds without touching the file.
    if (it == entries_.end()) return true;
    entries_.erase(it);
    return Changed();
}

bool SettingsStore::DeleteAll() {
    entries_.clear();
    return Changed();
}

bool SettingsStore::Put(std::string_view key, Entry value) {
    auto it = entries_.find(key);
    // An equal value skips the write. The type counts as well: int 1 and float 1.0 are different
    // entries, so changing between them is saved.
    if (it != entries_.end() && it->second == value) return true;
    if (it == entries_.end())
        entries_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    return Changed();
}

// True means saved when no hold is open, but only accepted during a hold, where the outcome of the
// later write is not returned to the caller.
bool SettingsStore::Changed() {
    if (holds_ == 0) return Flush();
    waiting_ = true;
    return true;
}

bool SettingsStore::Flush() {
    // Starts as an empty object rather than null, so a store without entries still writes a file
    // that Load accepts.
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, entry] : entries_) {
        if (const int* i = std::get_if<int>(&entry))
            json[key] = *i;
        else if (const float* f = std::get_if<float>(&entry))
            json[key] = ShortestDouble(*f);
        else
            json[key] = std::get<std::string>(entry);
    }
    // Text that is not UTF-8 is written with replacement characters rather than refused.
    std::string text = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    FileStatus written =
        folder_.Write(kFileName, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!written) Log::Line("Settings not saved: " + written.error);
    return written.ok;
}

// Opens the store in the current data folder on first use, unless Open has already put one in the
// slot.
SettingsStore& PlayerPrefs::Store() {
    std::unique_ptr<SettingsStore>& store = Slot();
    if (!store) store = std::make_unique<SettingsStore>(DataFolder::Current());
    return *store;
}

void PlayerPrefs::Open(const DataFolder& folder) {
    Slot() = std::make_unique<SettingsStore>(folder);
}

// Remembers the store it held, as the slot may have another by the time the batch ends and a hold
// must be released on the same store.
PlayerPrefs::Batch::Batch() : store_(&Store()) {
    store_->Hold();
}

PlayerPrefs::Batch::~Batch() {
    // A store opened meanwhile in place of this one has written its changes as it closed.
    if (Slot().get() == store_) store_->Release();
}

std::unique_ptr<SettingsStore>& PlayerPrefs::Slot() {
    // Created on the first call, so it is ready even when used while other statics are being
    // initialized.
    static std::unique_ptr<SettingsStore> store;
    return store;
}

}  // namespace trio
