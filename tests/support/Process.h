// Runs the trio binary from a test and collects what it printed.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>

namespace trio::test {

struct ProcessResult {
    int status = -1;     // exit status, -1 when the process did not exit normally
    std::string output;  // stdout and stderr together
};

// Runs `trio ARGS` through the shell; ARGS is trusted test text. Unless ARGS
// name a --data-dir, the run keeps its settings and progress in a folder of the
// tests' own, never in the user's.
inline ProcessResult RunTrio(const std::string& args) {
    ProcessResult result;
    std::string command = "TRIO_DATA_DIR='" + ::testing::TempDir() + "trio-data' " +
                          std::string(TRIO_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
    int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

}  // namespace trio::test
