#include "engine/prefs/prefs_parse.h"

#include <charconv>
#include <cstddef>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

namespace engine {
namespace {
using nlohmann::json;

// The deepest nesting of objects and arrays outside strings, stopping once past `limit`.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (inString) {
      if (c == '\\')
        ++k;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

bool FitsInt32(const json& value) {
  if (value.is_number_unsigned())
    return value.get<std::uint64_t>() <=
           static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  if (!value.is_number_integer()) return false;
  const auto v = value.get<std::int64_t>();
  return v >= std::numeric_limits<std::int32_t>::min() &&
         v <= std::numeric_limits<std::int32_t>::max();
}

// Why `value` cannot be stored under a key of `kind`; empty when it can.
std::string Misfit(const json& value, const PrefsSchema::Kind* kind) {
  const bool wantsText = kind && *kind == PrefsSchema::Kind::String;
  const bool wantsInt = kind && !wantsText;
  if (value.is_string()) return wantsInt ? "a text where a whole number belongs" : "";
  if (FitsInt32(value)) return wantsText ? "a number where a text belongs" : "";
  if (value.is_number_integer()) return "a whole number beyond 32 bits";
  if (value.is_number()) return "a number with a fraction or exponent";
  return std::string("a JSON ") + value.type_name();
}

// A number too large for a double ("1e400") makes the JSON parser refuse the whole text. Such
// numbers are swapped for marker texts before parsing, so that only their own entry is refused
// and its text is written back as it was. A marker is "\u0001N" and the number's index; a text
// that already holds "\u0001" is not masked (a marker could not be told from it).
struct Masked {
  std::string text;
  std::vector<std::string> numbers;  // the original texts, by marker index
};

constexpr std::string_view kMarkerStart = "\\u0001N";

bool Overflows(std::string_view token) {
  double value = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec != std::errc::result_out_of_range || end != token.data() + token.size()) return false;
  // Out of range either way: too large unless its first significant digit lies far right of the
  // point (an underflow, which reads as 0).
  std::size_t k = token[0] == '-' ? 1 : 0;
  long magnitude = -1;
  bool significant = false;
  for (; k < token.size() && token[k] >= '0' && token[k] <= '9'; ++k)
    if (significant || token[k] != '0') {
      significant = true;
      ++magnitude;
    }
  if (k < token.size() && token[k] == '.')
    for (++k; k < token.size() && token[k] >= '0' && token[k] <= '9'; ++k)
      if (!significant) {
        if (token[k] != '0') significant = true;
        --magnitude;
      }
  long exponent = 0;
  if (k < token.size() && (token[k] == 'e' || token[k] == 'E')) {
    ++k;
    bool negative = k < token.size() && token[k] == '-';
    if (k < token.size() && (token[k] == '-' || token[k] == '+')) ++k;
    for (; k < token.size(); ++k) exponent = std::min(exponent * 10 + (token[k] - '0'), 1'000'000L);
    if (negative) exponent = -exponent;
  }
  return significant && magnitude + exponent > 0;
}

Masked MaskOverflowingNumbers(std::string_view text) {
  Masked out;
  if (text.find(kMarkerStart) != std::string_view::npos) {
    out.text = text;
    return out;
  }
  out.text.reserve(text.size());
  bool inString = false;
  for (std::size_t k = 0; k < text.size();) {
    const char c = text[k];
    if (inString) {
      out.text += c;
      if (c == '\\' && k + 1 < text.size())
        out.text += text[++k];
      else if (c == '"')
        inString = false;
      ++k;
      continue;
    }
    if (c == '"') inString = true;
    if (c != '-' && !(c >= '0' && c <= '9')) {
      out.text += c;
      ++k;
      continue;
    }
    std::size_t end = k;
    while (end < text.size() &&
           (std::string_view("0123456789+-.eE").find(text[end]) != std::string_view::npos))
      ++end;
    std::string_view token = text.substr(k, end - k);
    if (Overflows(token)) {
      out.text += '"';
      out.text += kMarkerStart;
      out.text += std::to_string(out.numbers.size());
      out.text += '"';
      out.numbers.emplace_back(token);
    } else {
      out.text += token;
    }
    k = end;
  }
  return out;
}

// `dumped` (a value's JSON text) with the masked numbers put back.
std::string Unmask(std::string dumped, const Masked& masked) {
  if (masked.numbers.empty()) return dumped;
  const std::string start = "\"" + std::string(kMarkerStart);
  for (std::size_t at = dumped.find(start); at != std::string::npos; at = dumped.find(start, at)) {
    std::size_t digits = at + start.size(), end = digits;
    while (end < dumped.size() && dumped[end] >= '0' && dumped[end] <= '9') ++end;
    std::size_t index = 0;
    std::from_chars(dumped.data() + digits, dumped.data() + end, index);
    if (end >= dumped.size() || dumped[end] != '"' || index >= masked.numbers.size()) {
      at = end;
      continue;
    }
    dumped.replace(at, end + 1 - at, masked.numbers[index]);
    at += masked.numbers[index].size();
  }
  return dumped;
}

}  // namespace

PrefsParse ParsePrefsText(std::string_view text, const PrefsSchema& schema) {
  PrefsParse result;
  if (NestingDepth(text, kMaxPrefsDepth) > kMaxPrefsDepth) {
    result.error = "nests deeper than " + std::to_string(kMaxPrefsDepth) + " levels";
    return result;
  }
  const Masked masked = MaskOverflowingNumbers(text);
  json document;
  try {
    document = json::parse(masked.text.begin(), masked.text.end());
  } catch (const json::exception& e) {
    result.error = std::string("does not parse (") + e.what() + ")";
    return result;
  }
  if (!document.is_object()) {
    result.error = std::string("holds a JSON ") + document.type_name() + ", not an object";
    return result;
  }
  result.parsed = true;
  for (const auto& [key, value] : document.items()) {
    const std::string dumped = value.dump(-1, ' ', false, json::error_handler_t::replace);
    std::string raw = Unmask(dumped, masked);
    std::string why =
        raw != dumped ? "a number too large to read" : Misfit(value, schema.Find(key));
    if (!why.empty()) {
      std::string shown = raw.size() > 40 ? raw.substr(0, 40) + "..." : raw;
      result.problems.push_back("key '" + key + "' holds " + shown + ", " + why +
                                ": read as absent");
      result.kept.emplace(key, std::move(raw));
    } else if (value.is_string()) {
      result.values.emplace(key, value.get<std::string>());
    } else {
      result.values.emplace(key, value.get<std::int32_t>());
    }
  }
  return result;
}

std::string DumpPrefsText(const PrefsValues& values,
                          const std::map<std::string, std::string, std::less<>>& kept) {
  // Compact, one line: never larger than the text it was read from, plus this run's values.
  // JSON text must be UTF-8; a key or text that is not keeps the rest, its bad bytes as U+FFFD.
  auto quoted = [](const std::string& s) {
    return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
  };
  std::string out = "{";
  auto add = [&](const std::string& key, const std::string& valueText) {
    if (out.size() > 1) out += ',';
    out += quoted(key);
    out += ':';
    out += valueText;
  };
  auto keptAt = kept.begin();
  for (const auto& [key, value] : values) {
    // The kept texts came out of the parser as they were in the file; they go back unchanged.
    for (; keptAt != kept.end() && keptAt->first < key; ++keptAt)
      add(keptAt->first, keptAt->second);
    if (keptAt != kept.end() && keptAt->first == key) ++keptAt;
    if (const auto* i = std::get_if<std::int32_t>(&value))
      add(key, std::to_string(*i));
    else
      add(key, quoted(std::get<std::string>(value)));
  }
  for (; keptAt != kept.end(); ++keptAt) add(keptAt->first, keptAt->second);
  return out + "}\n";
}

}  // namespace engine
