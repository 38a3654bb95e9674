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

// Runs `command ARGS` through the shell, where command starts the trio binary.
inline ProcessResult RunTrioCommand(const std::string& command, const std::string& args) {
    ProcessResult result;
    std::string line =
        "TRIO_DATA_DIR='" + ::testing::TempDir() + "trio-data' " + command + " " + args + " 2>&1";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
    int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

// Runs `trio ARGS` through the shell; ARGS is trusted test text. Unless ARGS
// name a --data-dir, the run keeps its settings and progress in a folder of the
// tests' own, never in the user's.
inline ProcessResult RunTrio(const std::string& args) {
    return RunTrioCommand(TRIO_BINARY, args);
}

// The same, stopped after `seconds` (its status is then 124): a bound on runs
// that must not hang, far above what they take.
inline ProcessResult RunTrioWithin(int seconds, const std::string& args) {
    return RunTrioCommand("timeout " + std::to_string(seconds) + " " + TRIO_BINARY, args);
}

}  // namespace trio::test
