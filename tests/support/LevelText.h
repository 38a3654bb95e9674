// Level texts for the loader's problem tables: a sound level with one mistake
// written into it, and the problems a level text gives, as their lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/LevelBlueprint.h"

namespace trio::test {

// text with the first `from` in it replaced by `to`; a text without `from`
// fails the test and comes back as it was.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The problems of a level text read as the file `file`, one line each.
inline std::vector<std::string> LevelProblems(const std::string& text, const std::string& file) {
    std::vector<std::string> out;
    for (const ContentProblem& problem : ParseLevel(text, file).problems) out.push_back(problem.Text());
    return out;
}

}  // namespace trio::test
