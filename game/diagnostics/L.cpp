/*
 * Builds the game's log lines and passes them to the engine's log, and adds timed debug lines to
 * the scene. The public O, W and E overloads differ only in level and in whether they carry a
 * message; all go through Write, which shortens the call site's path and signature and joins the
 * parts in Generate. The location is a default argument, so it is taken where L is called; a
 * helper wrapped around these calls would log its own name unless it passes a location on.
 */
#include "game/diagnostics/L.h"

#include "engine/core/log.h"
#include "engine/runtime/engine.h"

namespace {
void Write(engine::LogLevel level, std::string_view text, const std::source_location& where) {
  engine::Log::Write(level,
                     L::Generate(text, where.file_name(), L::MethodName(where.function_name())));
}
}  // namespace

// Without a message the line still has its three fields, the last one empty: "ManWin | Win | ".
void L::O(std::source_location where) { Write(engine::LogLevel::Info, {}, where); }
void L::O(std::string_view s, std::source_location where) {
  Write(engine::LogLevel::Info, s, where);
}
void L::W(std::source_location where) { Write(engine::LogLevel::Warning, {}, where); }
void L::W(std::string_view s, std::source_location where) {
  Write(engine::LogLevel::Warning, s, where);
}
void L::E(std::source_location where) { Write(engine::LogLevel::Error, {}, where); }
void L::E(std::string_view s, std::source_location where) {
  Write(engine::LogLevel::Error, s, where);
}

// Both separators are written even when parts are empty, so a reader can split a line at fixed
// fields.
std::string L::Generate(std::string_view theString, std::string_view filePath,
                        std::string_view callerName) {
  std::string line = FileStem(filePath);
  line += " | ";
  line += callerName;
  line += " | ";
  line += theString;
  return line;
}

// Accepts both slash kinds, since the form of the path depends on the compiler and platform.
// Folders go before the dot is searched; otherwise "a.b/Main" would be cut inside the folder name
// instead of giving "Main".
std::string L::FileStem(std::string_view path) {
  auto slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  // Only the extension goes: "Name.part.cpp" gives "Name.part".
  auto dot = path.rfind('.');
  if (dot != std::string_view::npos) path = path.substr(0, dot);
  return std::string(path);
}

std::string L::MethodName(std::string_view sig) {
  // Cut at the first '(' outside template brackets: that ends the qualified function name, also
  // for lambdas and coroutines inside a method ("ManOption::Start()::<lambda()>" -> "Start").
  int depth = 0;
  // Without a matching '(' the whole text counts as the name. The depth > 0 test below keeps the
  // '>' of "operator->" from making the depth negative.
  std::size_t end = sig.size();
  for (std::size_t k = 0; k < sig.size(); ++k) {
    char c = sig[k];
    if (c == '<')
      ++depth;
    else if (c == '>' && depth > 0)
      --depth;
    else if (c == '(' && depth == 0) {
      end = k;
      break;
    }
  }
  std::string_view name = sig.substr(0, end);
  std::size_t start = 0;
  // Walks back to the last character that can precede a bare name: a scope colon, a space, or the
  // '*' or '&' of a return type. "void ManWin::Win" stops at the second colon and gives "Win";
  // with no such character the whole name stays. k runs one above the index because an unsigned
  // counter cannot go below zero to end the loop.
  for (std::size_t k = name.size(); k > 0; --k) {
    char c = name[k - 1];
    if (c == ':' || c == ' ' || c == '*' || c == '&') {
      start = k;
      break;
    }
  }
  return std::string(name.substr(start));
}

void L::DrawLine(engine::Vec3 startPos, std::optional<engine::Vec3> endPos, engine::Color color,
                 float dur) {
  // Without an end point the line runs 50 units along z from the start.
  engine::Vec3 end = endPos.value_or(startPos + engine::Vec3{0, 0, 50});
  // With no current engine the call does nothing. The current game time goes along with the
  // duration, so the line's age can be measured from now.
  if (auto* e = engine::Engine::TryCurrent())
    e->debugLines().Add(startPos, end, color, dur, e->time().time);
}
