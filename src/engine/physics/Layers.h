// Physics layers: 32 numbered layers with names from content, and masks that
// select a set of them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace trio {

// Bit n selects layer n.
using LayerMask = uint32_t;

// The layer names, shared by every scene. Layer 0 is "Default" until content
// names the layers (content/physics/layers.json).
class Layers {
  public:
    static constexpr int kCount = 32;
    static constexpr LayerMask kAll = ~LayerMask{0};

    // The layer with this name; -1 if no layer has it.
    static int NameToLayer(std::string_view name);
    // The name of a layer; empty when it has none or lies outside 0..31.
    static std::string LayerToName(int layer);
    // The mask of the named layers; a name no layer has adds nothing and writes
    // "Unknown layer: " and the name to the log.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    // The mask of one layer; 0 outside 0..31.
    static LayerMask MaskOf(int layer) { return layer >= 0 && layer < kCount ? LayerMask{1} << layer : 0; }
    // Names a layer (an empty name clears it); a layer outside 0..31 is refused with a log line.
    static void SetName(int layer, std::string name);

    // Replaces every name with those of a layer file:
    //   {"layers": [{"layer": 0, "name": "Default"}, {"layer": 1, "name": "Tiles"}, ...]}
    // Unlisted layers have no name. On failure the names stay as they were and
    // error tells the file, entry and field.
    static bool Load(const std::string& file, std::string& error);
    // The same from the file's text; `file` only names it in errors.
    static bool Parse(std::string_view text, const std::string& file, std::string& error);
    // Back to the built-in names (only "Default").
    static void Reset();
};

}  // namespace trio
