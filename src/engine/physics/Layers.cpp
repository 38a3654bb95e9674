// The layer-name table and its loader.
#include "engine/physics/Layers.h"

#include <array>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace trio {

namespace {

using Names = std::array<std::string, Layers::kCount>;

// Keeps one table of 32 layer names for the whole process, indexed by layer number, where an empty
// string means the layer has no name. Lookups and SetName work on it directly. Load passes a
// file's text to Parse, which fills a separate table and swaps it in only after every entry has
// passed. The table has no lock, so a call that changes it must not overlap with other calls on
// another thread.
Names BuiltIn() {
    Names names;
    names[0] = "Default";
    return names;
}

// Built on the first call, so it is ready even for code that runs during static initialisation.
Names& Table() {
    static Names names = BuiltIn();
    return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    const Names& names = Table();
    // SetName does not check for duplicates; when two layers share a name, the lowest number is
    // returned.
    for (int i = 0; i < kCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Table()[static_cast<size_t>(layer)];
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    // Names on layers 0 and 3 give 1 | 8 = 9. A repeated name changes nothing.
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        if (layer < 0)
            Log::Line("Unknown layer: " + std::string(name));
        else
            mask |= MaskOf(layer);
    }
    return mask;
}

void Layers::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) {
        Log::Line("Layer " + std::to_string(layer) + " does not exist (layers are 0 to 31)");
        return;
    }
    Table()[static_cast<size_t>(layer)] = std::move(name);
}

bool Layers::Load(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file, error);
}

bool Layers::Parse(std::string_view text, const std::string& file, std::string& error) {
    // With exceptions turned off by the last argument, bad text yields a discarded value instead
    // of a throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = file + ": not valid JSON";
        return false;
    }
    if (!doc.is_object() || !doc.contains("layers") || !doc["layers"].is_array()) {
        error = file + " /layers: expected an array of {\"layer\", \"name\"} entries";
        return false;
    }
    // Starts without "Default", so layer 0 loses its name unless the file lists it.
    Names names;
    const nlohmann::json& list = doc["layers"];
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        std::string at = file + " /layers/" + std::to_string(i);
        if (!entry.is_object()) {
            error = at + ": expected an object";
            return false;
        }
        auto layer = entry.find("layer");
        if (layer == entry.end() || !layer->is_number_integer()) {
            error = at + "/layer: expected a whole number";
            return false;
        }
        // Read as 64 bits so that 4294967296 fails the range check instead of wrapping to 0 in a
        // narrower type.
        int64_t n = layer->get<int64_t>();
        if (n < 0 || n >= kCount) {
            error = at + "/layer: " + std::to_string(n) + " is outside 0 to 31";
            return false;
        }
        auto name = entry.find("name");
        if (name == entry.end() || !name->is_string() || name->get<std::string>().empty()) {
            error = at + "/name: expected a non-empty string";
            return false;
        }
        std::string value = name->get<std::string>();
        std::string& slot = names[static_cast<size_t>(n)];
        // A filled slot proves an earlier entry used this number, because empty names were refused
        // above.
        if (!slot.empty()) {
            error = at + "/layer: layer " + std::to_string(n) + " is named twice";
            return false;
        }
        // Runs before the slot is filled, or the new name would match itself.
        for (const std::string& other : names)
            if (other == value) {
                error = at + "/name: \"" + value + "\" names two layers";
                return false;
            }
        slot = std::move(value);
    }
    // The only write to the shared table here; each earlier return leaves the old names in place.
    Table() = std::move(names);
    return true;
}

void Layers::Reset() {
    Table() = BuiltIn();
}

}  // namespace trio
