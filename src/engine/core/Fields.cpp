/*
 * Lets one Describe function on a component serve both directions: a Loader reads from a JSON
 * object and a Dumper writes into one. LoadFields and DumpFields set up the matching Fields and
 * call Describe; unknown keys can be refused only afterwards, because Describe is what fills the
 * set of known names. Loading problems are collected with their place in the document. The helpers
 * in the fields namespace turn rotations, colours, curves and gradients into JSON and back, and
 * their readers return false on bad input.
 */
#include "engine/core/Fields.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace trio {

// Keeps pointers to source, problems and refs, so these must outlive the result. A source that is
// not an object is reported here, and a Fields is still returned.
Fields Fields::Loader(const Json& source, ContentProblems& problems, std::string pointer,
                      const RefResolver* refs) {
    Fields f;
    f.source_ = &source;
    f.problems_ = &problems;
    f.pointer_ = std::move(pointer);
    f.refs_ = refs;
    if (!source.is_object()) f.Error(f.pointer_, "expected an object, found " + ShownValue(source));
    return f;
}

Fields Fields::Dumper(Json& target, const RefResolver* refs) {
    Fields f;
    // Anything but an object is replaced by an empty one; the keys of an existing object stay.
    if (!target.is_object()) target = Json::object();
    f.target_ = &target;
    f.refs_ = refs;
    return f;
}

bool Fields::Has(std::string_view name) const {
    return loading() && valid() && source_->contains(name);
}

const Json* Fields::Raw(std::string_view name) {
    if (!loading() || !valid()) return nullptr;
    // Marks the name as known even if the key is absent, which Has does not do; RefuseUnknownKeys
    // reports each key without this mark.
    described_.insert(std::string(name));
    auto it = source_->find(name);
    return it == source_->end() ? nullptr : &*it;
}

void Fields::RefuseUnknownKeys() {
    if (!loading() || !valid()) return;
    for (auto it = source_->begin(); it != source_->end(); ++it)
        if (!described_.contains(it.key())) Error(At(it.key()), "unknown field");
}

bool Fields::ReadComponentRef(const Json& v, const std::string& path, GameObject*& object, size_t& index) {
    const Json* token = &v;
    index = 0;
    if (v.is_object() && v.contains("ref")) {
        token = &v["ref"];
        const Json& i = v.value("index", Json(0));
        // Negative and fractional numbers are refused, since the value becomes a size_t.
        if (!i.is_number_unsigned()) {
            Error(path, "expected a whole number for index");
            return false;
        }
        index = i.get<size_t>();
    }
    if (!refs_) {
        Error(path, "references cannot be read here");
        return false;
    }
    std::string error;
    object = refs_->Read(*token, error);
    if (!object) {
        Error(path, error.empty() ? "names no object" : error);
        return false;
    }
    return true;
}

Json Fields::WriteObjectRef(const GameObject& object, size_t index) const {
    Json token = refs_ ? refs_->Write(object) : Json(object.Path());
    // Index 0 is written as the bare token, which ReadComponentRef takes as index 0; index 2 gives
    // {"ref": token, "index": 2}.
    if (index == 0) return token;
    return Json{{"ref", token}, {"index", index}};
}

Json PathResolver::Write(const GameObject& target) const {
    return target.Path();
}

GameObject* PathResolver::Read(const Json& value, std::string& error) const {
    if (!value.is_string()) {
        error = "expected a path of object names, found " + fields::TypeName(value);
        return nullptr;
    }
    std::string path = value.get<std::string>();
    GameObject* found = engine_.FindPath(path);
    if (!found) error = "no object at \"" + path + "\"";
    return found;
}

// Problems are appended to errors, which is not cleared first. Nothing is rolled back on failure,
// so the component may be left partly loaded.
bool LoadFields(Component& component, const Json& source, const RefResolver& refs,
                std::vector<std::string>& errors) {
    ContentProblems problems("");
    Fields f = Fields::Loader(source, problems, "", &refs);
    component.Describe(f);
    f.RefuseUnknownKeys();
    const bool ok = problems.empty();
    for (const ContentProblem& problem : problems.Take())
        errors.push_back(problem.pointer + ": " + problem.message);
    return ok;
}

Json DumpFields(Component& component, const RefResolver& refs) {
    Json out = Json::object();
    Fields f = Fields::Dumper(out, &refs);
    component.Describe(f);
    return out;
}

namespace fields {

std::string TypeName(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::number_float:
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "a number";
        default:
            return "something else";
    }
}

namespace {

// Wants exactly count entries, so callers can try one size after another. On failure out may
// already hold some of the numbers.
bool Numbers(const Json& v, size_t count, float* out) {
    if (!v.is_array() || v.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

}  // namespace

// Three numbers are angles for math::Euler; four are x, y, z, w, while the glm constructor takes w
// first. [0, 0, 0, 2] becomes [0, 0, 0, 1], and a length below 1e-6 is refused because normalising
// would divide by almost nothing.
bool ReadQuat(const Json& v, glm::quat& out) {
    float n[4];
    if (Numbers(v, 3, n)) {
        out = math::Euler({n[0], n[1], n[2]});
        return true;
    }
    if (Numbers(v, 4, n)) {
        glm::quat q(n[3], n[0], n[1], n[2]);
        if (glm::length(q) < 1e-6f) return false;
        out = glm::normalize(q);
        return true;
    }
    return false;
}

Json WriteQuat(const glm::quat& q) {
    return Json::array({q.x, q.y, q.z, q.w});
}

bool ReadColor(const Json& v, Color& out) {
    if (v.is_string()) return Color::Parse(v.get<std::string>(), out);
    // Three numbers get alpha 1 and four bring their own: [0.5, 0, 0] gives {0.5, 0, 0, 1}.
    // Channels are not clamped here.
    float n[4] = {1, 1, 1, 1};
    if (Numbers(v, 3, n) || Numbers(v, 4, n)) {
        out = {n[0], n[1], n[2], v.size() == 4 ? n[3] : 1.0f};
        return true;
    }
    return false;
}

Json WriteColor(const Color& c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

bool ReadCurve(const Json& v, AnimationCurve& out, std::string& error) {
    if (!v.is_array()) {
        error = "expected an array of keys [time, value(, inTangent, outTangent)]";
        return false;
    }
    std::vector<AnimationCurve::Key> keys;
    // Runs parallel to keys, one entry for each, so given and derived tangents can be mixed in one
    // curve.
    std::vector<bool> hasTangents;
    for (const Json& k : v) {
        AnimationCurve::Key key;
        float n[4];
        if (Numbers(k, 2, n)) {
            key = {n[0], n[1], 0, 0};
            hasTangents.push_back(false);
        } else if (Numbers(k, 4, n)) {
            key = {n[0], n[1], n[2], n[3]};
            hasTangents.push_back(true);
        } else if (k.is_object() && k.contains("time") && k.contains("value") && k["time"].is_number() &&
                   k["value"].is_number()) {
            key.time = k["time"].get<float>();
            key.value = k["value"].get<float>();
            key.inTangent = k.value("inTangent", 0.0f);
            key.outTangent = k.value("outTangent", 0.0f);
            // One given tangent is enough to count; the other is then 0, not derived.
            hasTangents.push_back(k.contains("inTangent") || k.contains("outTangent"));
        } else {
            error = "expected keys as [time, value], [time, value, inTangent, outTangent] or objects";
            return false;
        }
        keys.push_back(key);
    }
    // Equal times pass; only a step back in time is an error.
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i].time < keys[i - 1].time) {
            error = "keys must be in time order";
            return false;
        }
    // Keys without tangents run straight to their neighbours.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (hasTangents[i]) continue;
        // For [0, 0], [2, 4], [3, 4] the middle key gets inTangent 4 / 2 = 2 and outTangent 0 / 1
        // = 0. Two keys at the same time give 0 instead of a division by zero.
        auto slope = [&](size_t a, size_t b) {
            float dt = keys[b].time - keys[a].time;
            return dt > 0 ? (keys[b].value - keys[a].value) / dt : 0.0f;
        };
        keys[i].inTangent = i > 0 ? slope(i - 1, i) : 0.0f;
        keys[i].outTangent = i + 1 < keys.size() ? slope(i, i + 1) : 0.0f;
    }
    out = AnimationCurve(std::move(keys));
    return true;
}

Json WriteCurve(const AnimationCurve& c) {
    Json out = Json::array();
    // Tangents are written out even if they were derived, so ReadCurve takes them as given.
    for (const auto& k : c.keys()) out.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
    return out;
}

bool ReadGradient(const Json& v, Gradient& out, std::string& error) {
    Color solid;
    // Tried first, so a colour string or number array makes a one-colour gradient; a string that
    // is no colour then fails the object test below.
    if (ReadColor(v, solid)) {
        out = Gradient::Solid(solid);
        return true;
    }
    if (!v.is_object()) {
        error = "expected a colour or {\"colorKeys\": [[t, colour]...], \"alphaKeys\": [[t, alpha]...]}";
        return false;
    }
    std::vector<Gradient::ColorKey> colors;
    std::vector<Gradient::AlphaKey> alphas;
    for (const Json& k : v.value("colorKeys", Json::array())) {
        Color c;
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !ReadColor(k[1], c)) {
            error = "colorKeys: expected [time, colour]";
            return false;
        }
        colors.push_back({k[0].get<float>(), c});
    }
    for (const Json& k : v.value("alphaKeys", Json::array())) {
        float n[2];
        if (!Numbers(k, 2, n)) {
            error = "alphaKeys: expected [time, alpha]";
            return false;
        }
        alphas.push_back({n[0], n[1]});
    }
    Gradient::Mode mode = Gradient::Mode::Blend;
    std::string modeName = v.value("mode", std::string("Blend"));
    if (modeName == "Fixed")
        mode = Gradient::Mode::Fixed;
    else if (modeName != "Blend") {
        error = "mode: expected \"Blend\" or \"Fixed\"";
        return false;
    }
    // RefuseUnknownKeys looks only at the top keys of its own source, so this nested object checks
    // its keys itself. The assignment to out comes after this, so a failed read leaves it
    // unchanged.
    for (const auto& [key, value] : v.items())
        if (key != "colorKeys" && key != "alphaKeys" && key != "mode") {
            error = key + ": unknown field";
            return false;
        }
    out = Gradient(std::move(colors), std::move(alphas), mode);
    return true;
}

// Writes the full object even for a one-colour gradient; the short colour form is only for
// reading.
Json WriteGradient(const Gradient& g) {
    Json colors = Json::array();
    for (const auto& k : g.colorKeys()) colors.push_back(Json::array({k.time, WriteColor(k.color)}));
    Json alphas = Json::array();
    for (const auto& k : g.alphaKeys()) alphas.push_back(Json::array({k.time, k.alpha}));
    return Json{{"colorKeys", colors},
                {"alphaKeys", alphas},
                {"mode", g.mode() == Gradient::Mode::Fixed ? "Fixed" : "Blend"}};
}

}  // namespace fields

}  // namespace trio
