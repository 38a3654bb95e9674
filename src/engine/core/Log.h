// The engine's log: plain lines. They go to standard error and to every sink;
// tests and the headless state dump read them through a sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trio {

class Log {
  public:
    using Sink = std::function<void(const std::string& line)>;

    // Writes one line.
    static void Line(std::string_view line);

    // Adds a sink; returns a token for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int token);
    // Whether lines are echoed to standard error (on by default).
    static void SetEcho(bool echo);
};

// Collects the log lines written while it lives.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // Whether any line contains text.
    bool Contains(std::string_view text) const;
    void Clear() { lines_.clear(); }

  private:
    std::vector<std::string> lines_;
    int token_ = 0;
};

}  // namespace trio
