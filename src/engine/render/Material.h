// Materials: named colour, float and texture properties that the renderer's
// shaders read ("_Blend", "_Diffuse", "_TopColor", ...), and the library that
// shares them by name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

namespace trio {

// A shader name with the values of its properties. The system only writes and
// reads the values; which properties a shader reads is the renderer's business.
// Textures are names of image resources that the renderer resolves.
class Material {
  public:
    explicit Material(std::string name, std::string shader = kDefaultShader);

    // The plain vertex-colour shader every material starts with.
    static constexpr const char* kDefaultShader = "VertexColor";

    // A copy with its own properties, named "<name> (Instance)", that remembers
    // the shared material it came from.
    std::shared_ptr<Material> Clone() const;

    const std::string& name() const { return name_; }
    // The library name of the shared material this one was copied from (its own
    // name for a shared material).
    const std::string& sourceName() const { return source_; }
    const std::string& shader() const { return shader_; }
    void SetShader(std::string shader);

    void SetColor(std::string_view property, const Color& value);
    // The colour of property; fallback when the material has none.
    Color GetColor(std::string_view property, const Color& fallback = Color::Clear()) const;
    bool HasColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    // The number of property; fallback when the material has none.
    float GetFloat(std::string_view property, float fallback = 0) const;
    bool HasFloat(std::string_view property) const;
    void SetTexture(std::string_view property, std::string texture);
    // The texture name of property; empty when the material has none.
    std::string GetTexture(std::string_view property) const;
    bool HasTexture(std::string_view property) const;

    // The main colour, "_Color" (white when unset).
    Color color() const { return GetColor("_Color", Color::White()); }
    void SetMainColor(const Color& value) { SetColor("_Color", value); }

    using ColorMap = std::map<std::string, Color, std::less<>>;
    using FloatMap = std::map<std::string, float, std::less<>>;
    using TextureMap = std::map<std::string, std::string, std::less<>>;
    const ColorMap& colors() const { return colors_; }
    const FloatMap& floats() const { return floats_; }
    const TextureMap& textures() const { return textures_; }

    // Counts every change, so the renderer uploads a material only when it changed.
    uint64_t version() const { return version_; }

  private:
    std::string name_;
    std::string source_;
    std::string shader_;
    ColorMap colors_;
    FloatMap floats_;
    TextureMap textures_;
    uint64_t version_ = 0;
};

using MaterialPtr = std::shared_ptr<Material>;

// The shared materials of the running engine by name. Content loads them; the
// renderers and the components that tint them hold them.
class MaterialLibrary : public EngineSystem {
  public:
    // The running engine's library.
    static MaterialLibrary& Current();

    // The material of that name; nullptr when there is none.
    MaterialPtr Find(std::string_view name) const;
    // The material of that name, made with shader when there is none yet.
    MaterialPtr Add(const std::string& name, std::string shader = Material::kDefaultShader);
    // Loads materials from content, each entry name -> {"shader", "colors",
    // "floats", "textures"}. An existing material is updated in place, so those
    // who hold it see the new values. False when anything was wrong, each problem
    // in errors as "/Sky/floats/_Position: expected a number"; good entries load.
    bool Load(const Json& source, std::vector<std::string>& errors);
    std::vector<std::string> names() const;

  private:
    std::map<std::string, MaterialPtr, std::less<>> materials_;
};

// Materials in designer fields are written by library name. An own copy is
// written as the shared material it came from, so a template copy starts from
// the shared look; a material the library does not hold is written as none.
template <>
struct FieldCodec<MaterialPtr> {
    static Json Write(const MaterialPtr& value);
    static bool Read(const Json& v, MaterialPtr& out, std::string& error);
};

}  // namespace trio
