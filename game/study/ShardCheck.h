#pragma once
// Whether history files are the shards of one batch study, every shard there once: what the merge
// of a batch's shards checks before it sums them up.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/study/RoundRecord.h"

namespace study {

// A file's rounds: `count` of them from `first` on in the list of all the files' rounds.
struct ShardFile {
  std::string path;
  std::size_t first = 0;
  std::size_t count = 0;
};

// What the command line says of the study, when it says it: needed for files written before rows
// named their study, checked against the others.
struct GivenStudy {
  std::optional<std::uint64_t> runSeed;
  std::optional<int> batch;
};

// True when the files hold the rounds of one study (same run seed, batch size and settings),
// each shard once and none missing, every round once with the seed its study gives it. Else
// false, `error` naming the files and what is wrong.
bool CheckShards(const std::vector<RoundRecord>& rounds, const std::vector<ShardFile>& files,
                 const GivenStudy& given, std::string* error);

}  // namespace study
