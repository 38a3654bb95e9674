/*
 * Sends each log line to standard error, while echo is on, and to the registered sinks, which
 * share one state made on first use. LogCapture registers itself as such a sink and stays one
 * until its destructor.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace trio {

namespace {

struct LogState {
    std::map<int, Log::Sink> sinks;
    int nextToken = 1;
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Line(std::string_view line) {
    LogState& s = State();
    if (s.echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::string text(line);
    // Copy the sinks so that a sink may remove itself.
    auto sinks = s.sinks;
    // Sinks run in token order; one that an earlier sink removes still gets this line.
    for (auto& [token, sink] : sinks) sink(text);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    // Tokens count up and are not reused, so removing an old one again cannot hit a newer sink.
    int token = s.nextToken++;
    s.sinks.emplace(token, std::move(sink));
    return token;
}

void Log::RemoveSink(int token) {
    State().sinks.erase(token);
}

void Log::SetEcho(bool echo) {
    State().echo = echo;
}

LogCapture::LogCapture() {
    token_ = Log::AddSink([this](const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(token_);
}

bool LogCapture::Contains(std::string_view text) const {
    for (const std::string& line : lines_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace trio
