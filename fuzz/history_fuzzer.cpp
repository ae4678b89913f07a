// Feeds arbitrary bytes to the history readers, CSV and JSON: neither may crash or hang, a fault
// adds nothing, and whatever a reader accepts must be written out as text the reader takes back,
// the same once written (a round's time keeps milliseconds, so the first write may round it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/study/RoundRecord.h"

namespace {

using Reader = bool (*)(const std::string&, std::vector<study::RoundRecord>*, std::string*);
using Writer = std::string (*)(const std::vector<study::RoundRecord>&);

void Check(const std::string& text, Reader read, Writer write) {
  std::vector<study::RoundRecord> rounds = {study::RoundRecord{}};  // a fault adds nothing
  std::string error;
  if (!read(text, &rounds, &error)) {
    if (rounds.size() != 1 || error.empty()) std::abort();
    return;
  }
  rounds.erase(rounds.begin());
  std::vector<study::RoundRecord> once, twice;
  if (!read(write(rounds), &once, &error)) std::abort();
  if (once.size() != rounds.size()) std::abort();
  if (!read(write(once), &twice, &error) || twice != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Check(text, study::FromCsv, study::ToCsv);
  Check(text, study::FromJson, study::ToJson);
  return 0;
}
