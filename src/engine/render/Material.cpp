/*
 * Stores shader properties in maps by name, shares materials through a library, and turns them
 * into names and back for content. Each setter raises the version, even when the value is the
 * same, and that number tells the renderer to upload again. Load feeds JSON through Add and the
 * same setters, so it changes shared materials in place. A material must be in the library before
 * a field that names it is read.
 */
#include "engine/render/Material.h"

namespace trio {

// source_ copies the member because the parameter has already been moved from; this relies on
// name_ being declared before source_.
Material::Material(std::string name, std::string shader)
    : name_(std::move(name)), source_(name_), shader_(std::move(shader)) {}

// The source name is copied along, so a clone of a clone still leads to the library: "Sky" gives
// "Sky (Instance)", then "Sky (Instance) (Instance)", both with source "Sky". The copy's version
// is one above the original's, which stays as it was.
std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = name_ + " (Instance)";
    ++copy->version_;
    return copy;
}

void Material::SetShader(std::string shader) {
    shader_ = std::move(shader);
    ++version_;
}

namespace {

// The maps compare with std::less<>, so the lookup works on the string_view itself and a
// std::string is built only for a new property.
template <class Map, class Value>
void Store(Map& map, std::string_view property, Value value) {
    auto it = map.find(property);
    if (it == map.end())
        map.emplace(std::string(property), std::move(value));
    else
        it->second = std::move(value);
}

}  // namespace

void Material::SetColor(std::string_view property, const Color& value) {
    Store(colors_, property, value);
    ++version_;
}

Color Material::GetColor(std::string_view property, const Color& fallback) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
}

bool Material::HasColor(std::string_view property) const {
    return colors_.find(property) != colors_.end();
}

void Material::SetFloat(std::string_view property, float value) {
    Store(floats_, property, value);
    ++version_;
}

float Material::GetFloat(std::string_view property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

bool Material::HasFloat(std::string_view property) const {
    return floats_.find(property) != floats_.end();
}

void Material::SetTexture(std::string_view property, std::string texture) {
    Store(textures_, property, std::move(texture));
    ++version_;
}

// An empty result can also be a stored empty name; HasTexture tells the two apart.
std::string Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? std::string() : it->second;
}

bool Material::HasTexture(std::string_view property) const {
    return textures_.find(property) != textures_.end();
}

MaterialLibrary& MaterialLibrary::Current() {
    return Engine::Current().System<MaterialLibrary>();
}

MaterialPtr MaterialLibrary::Find(std::string_view name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

// For a name already present the shader argument is ignored, so a caller that needs that shader
// must compare and set it, as Load does.
MaterialPtr MaterialLibrary::Add(const std::string& name, std::string shader) {
    if (MaterialPtr found = Find(name)) return found;
    auto made = std::make_shared<Material>(name, std::move(shader));
    materials_.emplace(name, made);
    return made;
}

std::vector<std::string> MaterialLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, material] : materials_) out.push_back(name);
    return out;
}

namespace {

// Reads one {"property": value} table of an entry into the material.
template <class Apply>
void ReadTable(const Json& entry, const char* key, const std::string& path, std::vector<std::string>& errors,
               Apply apply) {
    // A missing table is no error. Otherwise apply returns an empty string for success or the
    // problem's text, and one bad value does not stop the rest.
    auto it = entry.find(key);
    if (it == entry.end()) return;
    if (!it->is_object()) {
        errors.push_back(path + "/" + key + ": expected an object, found " + fields::TypeName(*it));
        return;
    }
    for (auto p = it->begin(); p != it->end(); ++p) {
        std::string problem = apply(p.key(), p.value());
        if (!problem.empty()) errors.push_back(path + "/" + key + "/" + p.key() + ": " + problem);
    }
}

}  // namespace

bool MaterialLibrary::Load(const Json& source, std::vector<std::string>& errors) {
    // The caller's list may already hold problems, so only growth counts: 2 before and 2 after is
    // a success.
    size_t before = errors.size();
    if (!source.is_object()) {
        errors.push_back(": expected an object of materials, found " + fields::TypeName(source));
        return false;
    }
    for (auto e = source.begin(); e != source.end(); ++e) {
        const std::string path = "/" + e.key();
        const Json& entry = e.value();
        if (!entry.is_object()) {
            errors.push_back(path + ": expected an object, found " + fields::TypeName(entry));
            continue;
        }
        for (auto k = entry.begin(); k != entry.end(); ++k)
            if (k.key() != "shader" && k.key() != "colors" && k.key() != "floats" && k.key() != "textures")
                errors.push_back(path + "/" + k.key() + ": unknown field");
        // An entry with no shader, or one of the wrong type, gets the default, and this also
        // resets a material that had another shader.
        std::string shader(Material::kDefaultShader);
        if (auto s = entry.find("shader"); s != entry.end()) {
            if (s->is_string())
                shader = s->get<std::string>();
            else
                errors.push_back(path + "/shader: expected a string, found " + fields::TypeName(*s));
        }
        MaterialPtr material = Add(e.key(), shader);
        // Needed for a material that already existed; the comparison spares the version a needless
        // step. Properties the entry does not mention keep their old values, since the tables
        // below only add or overwrite.
        if (material->shader() != shader) material->SetShader(shader);
        ReadTable(entry, "colors", path, errors, [&](const std::string& name, const Json& v) {
            Color c;
            if (!fields::ReadColor(v, c))
                return std::string("expected a colour \"#RRGGBB[AA]\" or [r, g, b(, a)]");
            material->SetColor(name, c);
            return std::string();
        });
        ReadTable(entry, "floats", path, errors, [&](const std::string& name, const Json& v) {
            if (!v.is_number()) return "expected a number, found " + fields::TypeName(v);
            material->SetFloat(name, v.get<float>());
            return std::string();
        });
        ReadTable(entry, "textures", path, errors, [&](const std::string& name, const Json& v) {
            if (!v.is_string()) return "expected a texture name, found " + fields::TypeName(v);
            material->SetTexture(name, v.get<std::string>());
            return std::string();
        });
    }
    return errors.size() == before;
}

// The test is by source name, not by pointer. The null written for a missing material is read back
// by Read as an empty pointer.
Json FieldCodec<MaterialPtr>::Write(const MaterialPtr& value) {
    // A material that is not (or no longer) in the library cannot be read back.
    if (!value || !MaterialLibrary::Current().Find(value->sourceName())) return nullptr;
    return value->sourceName();
}

// On failure out keeps its former value and only error is set.
bool FieldCodec<MaterialPtr>::Read(const Json& v, MaterialPtr& out, std::string& error) {
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    if (!v.is_string()) {
        error = "expected a material name, found " + fields::TypeName(v);
        return false;
    }
    MaterialPtr found = MaterialLibrary::Current().Find(v.get<std::string>());
    if (!found) {
        error = "unknown material \"" + v.get<std::string>() + "\"";
        return false;
    }
    out = std::move(found);
    return true;
}

}  // namespace trio
