#pragma once
// The leaderboard point: a stored best score, the hook called after every won round, and the
// publish operation with its two result handlers. No leaderboard service is connected.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class ManLiaderboard : public engine::Component {
 public:
  static inline engine::Ref<ManLiaderboard> i;

  bool Override = false;
  std::string idOrTag;
  std::string variant;
  std::string key1;
  int value1 = 0;
  std::string prefsYandexScore = "score";

  void OnCreate() override { i = this; }

  int GetMaxScore();
  // Called right after a won round raised the simulations total.
  void SetLeaderboardData();
  void PublishRecord(int value);
  void OnPublishRecordComplete();
  void OnPublishRecordError();
};
