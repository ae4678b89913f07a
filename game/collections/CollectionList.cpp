/*
 * Splits the text into lines and keeps an entry for each well-formed one whose position is in
 * range and not yet taken. A rejected line goes through one counter that also limits the warnings,
 * and parsing carries on with the next line.
 */
#include "game/collections/CollectionList.h"

#include <charconv>

namespace {

constexpr std::size_t kWarningsShown = 5;

std::string Shown(std::string_view line) {
  constexpr std::size_t kMax = 60;
  std::string text(line.substr(0, kMax));
  // Control characters are masked so that a damaged line cannot break up the log.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return line.size() > kMax ? text + "..." : text;
}

}  // namespace

CollectionListParse ParseCollectionList(std::string_view text, std::size_t positions) {
  CollectionListParse out;
  std::vector<bool> listed(positions, false);
  std::size_t skipped = 0;
  auto skip = [&](std::string_view line, const std::string& why) {
    // The count goes on past the limit for the closing summary: 7 rejected lines give 5 warnings
    // and "and 2 more lines skipped".
    if (++skipped <= kWarningsShown) out.warnings.push_back(why + ": '" + Shown(line) + "'");
  };
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty()) continue;
    const std::size_t space = line.find(' ');
    std::size_t position = 0;
    // Without a space the number range is empty, so from_chars reports an error and the line
    // counts as broken.
    const char* numberEnd = line.data() + (space == std::string_view::npos ? 0 : space);
    auto [p, ec] = std::from_chars(line.data(), numberEnd, position);
    const std::string_view file =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    // The number must fill everything before the space, so "1x a.png" is refused. Refusing
    // slashes, "." and ".." keeps the name inside the list's folder.
    if (space == 0 || space == std::string_view::npos || ec != std::errc() || p != numberEnd ||
        file.empty() || file.find_first_of("/ \r\t") != std::string_view::npos || file == "." ||
        file == "..") {
      skip(line, "skipped a broken line");
      continue;
    }
    if (position >= positions) {
      skip(line, "skipped a line for position " + std::to_string(position) + " of " +
                     std::to_string(positions));
      continue;
    }
    if (listed[position]) {
      skip(line, "ignored a second line for position " + std::to_string(position));
      continue;
    }
    // Marked only after every check, so a broken line does not use up its position.
    listed[position] = true;
    out.entries.push_back({position, std::string(file)});
  }
  if (skipped > kWarningsShown)
    out.warnings.push_back("and " + std::to_string(skipped - kWarningsShown) +
                           " more lines skipped");
  return out;
}
