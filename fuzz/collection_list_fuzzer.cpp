// Feeds arbitrary bytes to the user collection's list reader: it may not crash or hang, and what
// it takes is at most one plain file name for each position that exists, with few warnings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "game/collections/CollectionList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kPositions = 24;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const CollectionListParse list = ParseCollectionList(text, kPositions);
  std::vector<bool> seen(kPositions, false);
  for (const CollectionListEntry& e : list.entries) {
    if (e.position >= kPositions || seen[e.position]) std::abort();
    seen[e.position] = true;
    if (e.file.empty() || e.file.find('/') != std::string::npos || e.file == "..") std::abort();
  }
  if (list.warnings.size() > 6) std::abort();
  return 0;
}
