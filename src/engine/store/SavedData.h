// The save file's records (SavedData, SavedWorldData, SavedLevelData), the object graph a .NET binary
// formatter makes of them, and their JSON form for the save tools.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/store/Nrbf.h"

namespace trio {

// One level's progress. A statistics array is absent (null in the file) in saves made before statistics.
struct SavedLevelData {
    bool complete = false;
    std::int32_t checkpointReached = 0;
    std::optional<std::vector<bool>> collectablesFound;
    std::optional<std::vector<float>> bestTime;
    std::optional<std::vector<std::int32_t>> bestMoveCount;
    std::optional<std::vector<std::int32_t>> undoCount;

    bool operator==(const SavedLevelData&) const = default;
};

// A null entry in the file's list of levels (or of worlds) is one without progress: nullopt. A list that is
// null itself reads as an empty one.
struct SavedWorldData {
    std::vector<std::optional<SavedLevelData>> LevelList;

    bool operator==(const SavedWorldData&) const = default;
};

// The root of the save file.
struct SavedData {
    std::vector<std::optional<SavedWorldData>> WorldList;
    std::int32_t LastLevelOpened = 0;
    std::int32_t LastWorldOpened = 0;
    float TimePlayed = 0;  // seconds

    bool operator==(const SavedData&) const = default;
};

// The library the stream names for the game's classes.
inline constexpr std::string_view kSaveLibrary =
    "Trio, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

struct SavedDataResult {
    SavedData data;
    std::optional<nrbf::Error> error;

    explicit operator bool() const { return !error; }
};

// Reads save-file bytes: any graph the formatter writes for these classes, with objects and arrays shared
// between members and nulls (one by one or in runs) wherever a reference may be null. Classes are matched by
// name whatever their library. On a fault (not a stream, or not this graph: a missing member, a wrong type)
// the error gives the byte offset and what was expected.
SavedDataResult ParseSavedData(std::span<const std::uint8_t> bytes);

// The graph the formatter sees for data: the game's classes in library, each list as a generic list
// whose _items is as long as the list's capacity (grown 4, 8, 16, ... as elements were added; empty lists
// share one empty array), with _size and _version (the number of elements added).
nrbf::Graph SavedDataGraph(const SavedData& data, std::string_view library = kSaveLibrary);
// The save-file bytes of data.
std::vector<std::uint8_t> SerializeSavedData(const SavedData& data, std::string_view library = kSaveLibrary);

// The JSON form: {"LastLevelOpened", "LastWorldOpened", "TimePlayed", "WorldList": [{"LevelList": [{
// "complete", "checkpointReached", "collectablesFound", "bestTime", "bestMoveCount", "undoCount"}]}]}, an
// absent array, world or level as null, a non-finite time as "NaN", "Infinity" or "-Infinity".
nlohmann::ordered_json SavedDataToJson(const SavedData& data);
// Reads the JSON form strictly: every key present, no other key, each value of its type and range. On a
// fault returns false with error naming the JSON path ("/WorldList/0/LevelList/2/bestTime/1: ...").
bool SavedDataFromJson(const nlohmann::ordered_json& json, SavedData& out, std::string& error);

}  // namespace trio
