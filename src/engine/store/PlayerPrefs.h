// The settings store: ints, floats and strings under the game's keys, kept in one small JSON file in the
// data folder and written at once by every change, or once for a batch of them; and PlayerPrefs, the
// static verbs game code uses.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/store/DataFolder.h"

namespace trio {

class SettingsStore {
  public:
    static constexpr std::string_view kFileName = "settings.json";
    static constexpr std::string_view kDamagedName = "settings.json.damaged";

    // Opens the store of folder and reads its file. A file that cannot be read or is not a settings file
    // is renamed to kDamagedName with a log line saying why, and the store starts empty (every read gives
    // its default).
    explicit SettingsStore(DataFolder folder);

    bool HasKey(std::string_view key) const;
    // The int stored under key; defaultValue when there is none or the key holds another type.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    // The float stored under key (an int stored there reads as a float); defaultValue otherwise.
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    // The string stored under key; defaultValue when there is none or the key holds another type.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    // Each setter stores the value (replacing any of another type) and writes the file at once when that
    // changes it, or at the end of the batch that holds the store. They return false, with a log line,
    // when the file could not be written; the value still holds for this run.
    bool SetInt(std::string_view key, int value);
    // As SetInt; a value that is not finite is refused with a log line and changes nothing.
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    // Removes key and writes the file when it was there.
    bool DeleteKey(std::string_view key);
    // Removes every key and writes the file.
    bool DeleteAll();

    // While held (the holds nest), changes wait in memory; the end of the last hold writes the file once
    // when any came. A store closed while held writes its waiting changes.
    void Hold();
    void Release();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const DataFolder& folder() const { return folder_; }

  private:
    using Entry = std::variant<int, float, std::string>;

    void Load();
    bool Put(std::string_view key, Entry value);
    // Writes the file now, or marks it to write when the store is held.
    bool Changed();
    bool Flush();

    DataFolder folder_;
    std::map<std::string, Entry, std::less<>> entries_;
    int holds_ = 0;
    bool waiting_ = false;  // changes made while held, not yet in the file
};
static_assert(IsGameFile(SettingsStore::kFileName),
              "the data folder clears interrupted writes of the game's files");

// The settings verbs for game code, backed by one SettingsStore.
class PlayerPrefs {
  public:
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static int GetInt(std::string_view key, int defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
        return Store().GetString(key, defaultValue);
    }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }

    // The store behind the verbs: the one of DataFolder::Current(), opened at first use.
    static SettingsStore& Store();
    // Opens the store of folder for the verbs, in place of the one before (tests use a temporary folder).
    static void Open(const DataFolder& folder);

    // Holds the verbs' store while it lives, so that the changes of a stretch of work (start-up, a frame
    // of the game) write the file once.
    class Batch {
      public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        SettingsStore* store_;
    };

  private:
    static std::unique_ptr<SettingsStore>& Slot();
};

}  // namespace trio
