#pragma once
// Every diagnostic line of the game: "<source file> | <method> | <message>" at one of three
// levels. The call site's file and method are filled in automatically.
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "engine/core/math.h"

class L {
 public:
  static void O(std::source_location where = std::source_location::current());
  static void O(std::string_view theString,
                std::source_location where = std::source_location::current());
  static void W(std::source_location where = std::source_location::current());
  static void W(std::string_view theString,
                std::source_location where = std::source_location::current());
  static void E(std::source_location where = std::source_location::current());
  static void E(std::string_view theString,
                std::source_location where = std::source_location::current());

  static void DrawLine(engine::Vec3 startPos, std::optional<engine::Vec3> endPos,
                       engine::Color color, float dur = 2);

  // Builds the line from the message, the caller's source path and its method name.
  static std::string Generate(std::string_view theString = {}, std::string_view filePath = {},
                              std::string_view callerName = {});
  // The bare method name of a compiler function signature ("void ManWin::Win(int)" -> "Win").
  static std::string MethodName(std::string_view functionSignature);
  // A file name without folders and extension ("a/b/ManWin.cpp" -> "ManWin").
  static std::string FileStem(std::string_view path);
};
