#include "engine/prefs/prefs_parse.h"

#include <cstddef>
#include <limits>
#include <nlohmann/json.hpp>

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

// A short form of a value for a message: long texts and structures are cut.
std::string Shown(const json& value) {
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  constexpr std::size_t kMax = 40;
  if (text.size() > kMax) text = text.substr(0, kMax) + "...";
  return text;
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

}  // namespace

PrefsParse ParsePrefsText(std::string_view text, const PrefsSchema& schema) {
  PrefsParse result;
  if (NestingDepth(text, kMaxPrefsDepth) > kMaxPrefsDepth) {
    result.error = "nests deeper than " + std::to_string(kMaxPrefsDepth) + " levels";
    return result;
  }
  json document;
  try {
    document = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    // Not only parse errors: a number too large for a double ("1e400") is out_of_range.
    result.error = std::string("does not parse (") + e.what() + ")";
    return result;
  }
  if (!document.is_object()) {
    result.error = std::string("holds a JSON ") + document.type_name() + ", not an object";
    return result;
  }
  result.parsed = true;
  for (const auto& [key, value] : document.items()) {
    if (std::string why = Misfit(value, schema.Find(key)); !why.empty()) {
      result.kept.emplace(key, value.dump(-1, ' ', false, json::error_handler_t::replace));
      result.problems.push_back("key '" + key + "' holds " + Shown(value) + ", " + why +
                                ": read as absent");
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
  json object = json::object();
  for (const auto& [key, raw] : kept) {
    if (values.count(key)) continue;
    // The kept text came out of the parser, so it parses again.
    object[key] = json::parse(raw, nullptr, false);
  }
  for (const auto& [key, value] : values) {
    if (const auto* i = std::get_if<std::int32_t>(&value))
      object[key] = *i;
    else
      object[key] = std::get<std::string>(value);
  }
  // JSON text must be UTF-8; a key or text that is not keeps the rest, its bad bytes as U+FFFD.
  return object.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace engine
