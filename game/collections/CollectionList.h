#pragma once
// The list of the user collection's kept pictures ("collection.txt"): a line per filled
// position, "<position> <file>", the file a plain name in the list's folder. Read with no file
// and no log involved: what the store reads at start, and what the fuzz target feeds.
//
//   CollectionListParse p = ParseCollectionList("0 slot-0.png\n2 slot-2.png\n", 3);
//   // p.entries = {{0, "slot-0.png"}, {2, "slot-2.png"}}, p.warnings empty
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A list the game writes takes a few dozen bytes a position; anything much larger is not ours.
inline constexpr std::uintmax_t kMaxCollectionListBytes = 64 * 1024;

struct CollectionListEntry {
  std::size_t position = 0;
  std::string file;
  bool operator==(const CollectionListEntry&) const = default;
};

struct CollectionListParse {
  // At most one a position, in the order listed: a later line for a listed position is ignored.
  std::vector<CollectionListEntry> entries;
  // One line per line skipped (the first few, then how many more), for the log.
  std::vector<std::string> warnings;
};

// The entries of `text` for a collection of `positions` positions.
CollectionListParse ParseCollectionList(std::string_view text, std::size_t positions);
