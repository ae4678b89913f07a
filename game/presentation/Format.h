#pragma once
// Text forms of colours (the stored background colour and its HTML-style code) and of memory
// sizes. Numbers are always written and read with a point as the decimal separator, whatever
// the locale, so a stored colour reads back the same after the player's locale changes.
#include <string>
#include <string_view>

#include "engine/core/math.h"

class Format {
 public:
  Format() = delete;

  // "h|s|v|a", each with three decimals: pure white is "0.000|0.000|1.000|1.000". Channels
  // outside 0..1 are clamped first (not a number counts as 0).
  static std::string ColorToHSVCode(engine::Color color);
  // The reverse; a text that is not four bar-separated numbers gives opaque black (logged).
  static engine::Color HSVStringToColor(std::string_view hsvString);
  // "RRGGBB", uppercase, alpha ignored.
  static std::string ColorToRGBcode(engine::Color theColor);
  // "0 B", "1.5 KB", "39.1 MB", "1.5 GB".
  static std::string FormatMemorySize(float bytes);

  // Hexcone model, all parts 0..1; hue 0 for greys. HSVToRGB does not clamp.
  static void RGBToHSV(engine::Color color, float& h, float& s, float& v);
  static engine::Color HSVToRGB(float h, float s, float v, float a = 1);
  // One number as the stored form reads it: surrounding white space, a sign, a point, an
  // exponent and comma group separators in the whole part; anything else fails.
  static bool ParseFloat(std::string_view text, float& out);
};
