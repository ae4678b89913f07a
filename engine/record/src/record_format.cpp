/*
 * Picks a recording format from a path's extension, and gives a format's display name and whether
 * it carries sound.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/record/recorder.h"

namespace engine {

std::optional<RecordFormat> RecordFormatOf(std::string_view path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // Lowercased before comparing, so clip.MP4 counts as .mp4; the unsigned char matters because
  // tolower is undefined for negative values other than EOF.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".mp4") return RecordFormat::Mp4;
  if (ext == ".webm") return RecordFormat::WebM;
  if (ext == ".gif") return RecordFormat::Gif;
  return std::nullopt;
}

std::string_view RecordFormatName(RecordFormat format) {
  switch (format) {
    case RecordFormat::Mp4: return "MP4";
    case RecordFormat::WebM: return "WebM";
    case RecordFormat::Gif: return "GIF";
  }
  return "?";
}

bool RecordFormatHasSound(RecordFormat format) { return format != RecordFormat::Gif; }

}  // namespace engine
