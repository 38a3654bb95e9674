// What the level readers share: how a level's problems quote ids and points,
// how far out a level reaches, and what makes an id.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/ContentProblem.h"

namespace trio::blueprint {

// How far from the origin anything of a level may lie, in units.
inline constexpr float kMaxCoordinate = 10000;

// "\"e\"": an id or a name as problems quote it.
inline std::string Quote(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// "(1, 0.5, -2)": a point as problems show it.
inline std::string Point(const glm::vec3& p) {
    return "(" + ShownNumber(p.x) + ", " + ShownNumber(p.y) + ", " + ShownNumber(p.z) + ")";
}

// Ids are short names that scripts and messages can quote: letters, digits and _ , -.
inline bool ValidId(const std::string& id) {
    if (id.empty()) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != ',' && c != '-') return false;
    return true;
}

}  // namespace trio::blueprint
