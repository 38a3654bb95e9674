// Expectations on vectors, component by component.
#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace trio::test {

// Expects a and b to agree in x, y and z within eps.
inline void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace trio::test
