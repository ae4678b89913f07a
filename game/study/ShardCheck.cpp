#include "game/study/ShardCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <span>
#include <tuple>
#include <vector>

#include "game/study/RoundSeed.h"

namespace study {
namespace {

// What makes two rounds part of one study: the run, the batch, and every setting that changes
// what happens in a round.
struct Study {
  std::uint64_t runSeed = 0;
  int batch = 0;
  int count = 0;
  int areaSize = 0;
  float speed = 0;
  bool turningMode = false;
  bool japaneseMode = false;

  bool operator==(const Study&) const = default;
};

// A run's own history is one study whatever the player changed between its rounds (and whatever
// runs added to it, replaying rounds of it).
Study StudyOf(const RoundRecord& r) {
  if (r.batch == 0) return {};
  return {r.runSeed, r.batch, r.count, r.areaSize, r.speed, r.turningMode, r.japaneseMode};
}

std::string Describe(const Study& s) {
  char speed[32];
  std::snprintf(speed, sizeof speed, "%g", s.speed);
  if (s.batch == 0) return "a run, not a batch";
  std::string text = "seed " + std::to_string(s.runSeed) + ", ";
  text += "batch of " + std::to_string(s.batch);
  text += ", count " + std::to_string(s.count) + ", area " + std::to_string(s.areaSize) +
          ", speed " + speed + ", turning " + (s.turningMode ? "on" : "off") + ", extra mode " +
          (s.japaneseMode ? "on" : "off");
  return text;
}

std::string Shard(int k, int m) { return std::to_string(k) + "/" + std::to_string(m); }

}  // namespace

bool CheckShards(const std::vector<RoundRecord>& all, const std::vector<ShardFile>& files,
                 const GivenStudy& given, std::string* error) {
  auto fail = [&](std::string why) {
    *error = std::move(why);
    return false;
  };
  auto roundsOf = [&](const ShardFile& f) {
    return std::span<const RoundRecord>(all.data() + f.first, f.count);
  };
  // Files from before rows named their study get theirs from the command line.
  for (const ShardFile& f : files)
    if (f.count > 0 && roundsOf(f).front().shardCount == 0 && (!given.runSeed || !given.batch))
      return fail(f.path +
                  " was written before history files named their study: give the --seed and "
                  "--batch its batch printed, so that it can be checked");
  auto studyOf = [&](const RoundRecord& r) {
    if (r.shardCount != 0) return StudyOf(r);
    RoundRecord known = r;
    known.runSeed = *given.runSeed;
    known.batch = *given.batch;
    return StudyOf(known);
  };
  const ShardFile* first = nullptr;
  Study study;
  const ShardFile* sharded = nullptr;  // the first file that says how many shards there are
  int m = 1;
  // Per shard index, the file that holds it.
  std::map<int, std::size_t> shardFile;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const auto rounds = roundsOf(files[k]);
    if (rounds.empty()) continue;  // a shard without rounds (more shards than rounds)
    const RoundRecord& head = rounds.front();
    const Study own = studyOf(head);
    for (const RoundRecord& r : rounds)
      if (!(studyOf(r) == own) || r.shardIndex != head.shardIndex ||
          r.shardCount != head.shardCount)
        return fail(files[k].path + " mixes rounds of different studies or shards (round " +
                    std::to_string(head.number) + ": " + Describe(own) + "; round " +
                    std::to_string(r.number) + ": " + Describe(studyOf(r)) + ")");
    if (!first) {
      first = &files[k];
      study = own;
    } else if (!(own == study)) {
      return fail(first->path + " and " + files[k].path + " are of different studies (" +
                  Describe(study) + "; " + Describe(own) + ")");
    }
    if (given.runSeed && own.runSeed != *given.runSeed)
      return fail(files[k].path + " is of seed " + std::to_string(own.runSeed) + ", not " +
                  std::to_string(*given.runSeed));
    if (given.batch && own.batch != *given.batch)
      return fail(files[k].path + " is of a batch of " + std::to_string(own.batch) +
                  " rounds, not " + std::to_string(*given.batch));
    if (head.shardCount == 0) continue;  // its shard is not known
    if (!sharded) {
      sharded = &files[k];
      m = head.shardCount;
    } else if (head.shardCount != m) {
      return fail(sharded->path + " and " + files[k].path + " split the batch differently (" +
                  std::to_string(m) + " and " + std::to_string(head.shardCount) + " shards)");
    }
    auto [at, fresh] = shardFile.emplace(head.shardIndex, k);
    if (!fresh)
      return fail(files[at->second].path + " and " + files[k].path + " are both shard " +
                  Shard(head.shardIndex, head.shardCount));
  }
  if (!first) return true;  // nothing to check: no rounds at all
  // Every round of the study once, each with the seed the study gives its number.
  const long long n = study.batch > 0 ? study.batch : 0;
  std::map<int, std::size_t> roundFile;
  for (std::size_t k = 0; k < files.size(); ++k)
    for (const RoundRecord& r : roundsOf(files[k])) {
      auto [at, fresh] = roundFile.emplace(r.number, k);
      if (!fresh)
        return fail("round " + std::to_string(r.number) +
                    " is in more than one file (or twice in " + "one): " + files[at->second].path +
                    (at->second == k ? "" : " and " + files[k].path));
      if (n > 0 && r.number > n)
        return fail(files[k].path + ": round " + std::to_string(r.number) +
                    " is beyond the batch of " + std::to_string(n));
      if (n > 0 && r.seed != DeriveRoundSeed(study.runSeed, static_cast<std::uint64_t>(r.number)))
        return fail(files[k].path + ": round " + std::to_string(r.number) + " has seed " +
                    std::to_string(r.seed) + ", not the one seed " + std::to_string(study.runSeed) +
                    " gives it");
    }
  if (n == 0) return true;  // a run's own history: one file, checked above
  for (int shard = 1; shard <= m; ++shard) {
    const long long lo = (shard - 1) * n / m, hi = shard * n / m;
    long long missing = 0, firstMissing = 0;
    for (long long r = lo + 1; r <= hi; ++r)
      if (!roundFile.count(static_cast<int>(r)) && missing++ == 0) firstMissing = r;
    if (missing == 0) continue;
    auto held = shardFile.find(shard);
    if (held == shardFile.end() && missing < hi - lo)  // some came in files of unknown shards
      return fail(std::to_string(missing) + " of the rounds " + std::to_string(lo + 1) + " to " +
                  std::to_string(hi) + " are in none of the files (round " +
                  std::to_string(firstMissing) + " first)");
    if (held == shardFile.end())
      return fail("shard " + Shard(shard, m) + " (rounds " + std::to_string(lo + 1) + " to " +
                  std::to_string(hi) + ") is missing" +
                  (m == 1 ? "" : ": give every shard's file"));
    return fail(files[held->second].path + " lacks " + std::to_string(missing) + " of the " +
                std::to_string(hi - lo) + " rounds of shard " + Shard(shard, m) + " (round " +
                std::to_string(firstMissing) + " first)");
  }
  return true;
}

}  // namespace study
