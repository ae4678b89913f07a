#include "game/presentation/Format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "game/diagnostics/L.h"

namespace {

// Fixed three decimals through to_chars, which ignores the locale.
std::string Fixed3(float value) {
  std::array<char, 64> buf{};
  // +0.0f turns a negative zero into a plain zero, so no "-0.000" is stored.
  auto res =
      std::to_chars(buf.data(), buf.data() + buf.size(), value + 0.0f, std::chars_format::fixed, 3);
  return std::string(buf.data(), res.ptr);
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string_view> SplitBars(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t bar = text.find('|', start);
    if (bar == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
}

// 'text', built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + temporary.
std::string Quote(std::string_view text) {
  std::string quoted = "'";
  quoted += text;
  quoted += '\'';
  return quoted;
}

// "0.#": the whole part and at most one decimal, halves away from zero, a zero decimal dropped.
std::string OneDecimal(double value) {
  double rounded = std::round(value * 10.0) / 10.0;
  long long tenths = std::llround(rounded * 10.0);
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) {
    text += '.';
    text += std::to_string(tenths % 10);
  }
  return text;
}

}  // namespace

bool Format::ParseFloat(std::string_view text, float& out) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  std::string cleaned;
  std::size_t k = 0;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) {
    if (text[k] == '-') cleaned += '-';
    ++k;
  }
  // Group separators may only follow a digit of the whole part.
  bool seenDigit = false;
  for (; k < text.size() && text[k] != '.' && text[k] != 'e' && text[k] != 'E'; ++k) {
    if (IsDigit(text[k])) {
      cleaned += text[k];
      seenDigit = true;
    } else if (text[k] == ',' && seenDigit) {
      continue;
    } else {
      return false;
    }
  }
  cleaned.append(text.substr(k));
  if (cleaned.empty() || cleaned == "-") return false;
  float value = 0;
  const char* first = cleaned.data();
  const char* last = cleaned.data() + cleaned.size();
  auto res = std::from_chars(first, last, value, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != last || !std::isfinite(value)) return false;
  out = value;
  return true;
}

void Format::RGBToHSV(engine::Color c, float& h, float& s, float& v) {
  float maxC = std::max({c.r, c.g, c.b});
  float minC = std::min({c.r, c.g, c.b});
  float delta = maxC - minC;
  v = maxC;
  s = maxC != 0 ? delta / maxC : 0;
  if (delta == 0) {
    h = 0;
    return;
  }
  if (maxC == c.r)
    h = (c.g - c.b) / delta;
  else if (maxC == c.g)
    h = 2 + (c.b - c.r) / delta;
  else
    h = 4 + (c.r - c.g) / delta;
  h /= 6;
  if (h < 0) h += 1;
}

engine::Color Format::HSVToRGB(float h, float s, float v, float a) {
  if (s == 0) return {v, v, v, a};
  float h6 = (h - std::floor(h)) * 6;  // hue wraps round the circle
  int sector = static_cast<int>(std::floor(h6));
  float f = h6 - static_cast<float>(sector);
  float p = v * (1 - s);
  float q = v * (1 - s * f);
  float t = v * (1 - s * (1 - f));
  switch (sector % 6) {
    case 0: return {v, t, p, a};
    case 1: return {q, v, p, a};
    case 2: return {p, v, t, a};
    case 3: return {p, q, v, a};
    case 4: return {t, p, v, a};
    default: return {v, p, q, a};
  }
}

std::string Format::ColorToHSVCode(engine::Color color) {
  // The stored form holds four numbers from 0 to 1. A colour read from a hand-edited text can
  // lie far outside (even be infinite or not a number); it is stored as the nearest colour
  // there is, never as "nan" or "inf" that no later start could read.
  for (float* channel : {&color.r, &color.g, &color.b, &color.a})
    *channel = std::isnan(*channel) ? 0.0f : std::clamp(*channel, 0.0f, 1.0f);
  float h = 0, s = 0, v = 0;
  RGBToHSV(color, h, s, v);
  return Fixed3(h) + "|" + Fixed3(s) + "|" + Fixed3(v) + "|" + Fixed3(color.a);
}

engine::Color Format::HSVStringToColor(std::string_view hsvString) {
  auto pieces = SplitBars(hsvString);
  if (pieces.size() != 4) {
    std::string what = Quote(hsvString);
    what += " has ";
    what += std::to_string(pieces.size());
    what += " parts, not four: using opaque black";
    L::W(what);
    return engine::Color::Black();
  }
  std::array<float, 4> n{};
  for (std::size_t k = 0; k < 4; ++k) {
    if (!ParseFloat(pieces[k], n[k])) {
      std::string what = Quote(hsvString);
      what += ": part ";
      what += std::to_string(k + 1);
      what += ' ';
      what += Quote(pieces[k]);
      what += " is not a number: using opaque black";
      L::W(what);
      return engine::Color::Black();
    }
  }
  return HSVToRGB(n[0], n[1], n[2], n[3]);
}

std::string Format::ColorToRGBcode(engine::Color theColor) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (float channel : {theColor.r, theColor.g, theColor.b}) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    float scaled = std::isnan(channel) ? 0.0f : std::nearbyint(channel * 255.0f);
    int byte = static_cast<int>(std::clamp(scaled, 0.0f, 255.0f));
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return out;
}

std::string Format::FormatMemorySize(float bytes) {
  constexpr double kKB = 1024.0, kMB = kKB * 1024.0, kGB = kMB * 1024.0;
  double b = bytes;
  if (b >= kGB) return OneDecimal(b / kGB) + " GB";
  if (b >= kMB) return OneDecimal(b / kMB) + " MB";
  if (b >= kKB) return OneDecimal(b / kKB) + " KB";
  std::array<char, 64> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), bytes);
  return std::string(buf.data(), res.ptr) + " B";
}
