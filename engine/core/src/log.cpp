/*
 * Sends each line at or above a minimum level to one process-wide sink, or to stderr while none is
 * set. A capture puts its own sink in place and brings the earlier one back when it ends, so
 * captures may nest but must end in reverse order. One mutex guards the sink, the level and the
 * stack of saved sinks.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;  // the audio thread of a back end may report too
  Log::Sink sink;
  LogLevel minLevel = LogLevel::Info;
  std::vector<Log::Sink> stack;
};

LogState& State() {
  static LogState state;
  return state;
}

void WriteStderr(LogLevel level, std::string_view line) {
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()),
               LogLevelName(level).data(), static_cast<int>(line.size()), line.data());
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view line) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (level < s.minLevel) return;
  // The sink runs with the mutex held, and that mutex is not recursive: a sink must not log or
  // change the log's settings.
  if (s.sink)
    s.sink(level, line);
  else
    WriteStderr(level, line);
}

void Log::SetMinLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().minLevel = level;
}

void Log::SetSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  State().sink = std::move(sink);
}

LogCapture::LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.stack.push_back(s.sink);
  s.sink = [this](LogLevel level, std::string_view line) {
    lines_.push_back({level, std::string(line)});
  };
}

LogCapture::~LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sink = s.stack.back();
  s.stack.pop_back();
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts lines, not occurrences: a line holding the text twice adds one.
int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const Line& l : lines_)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
