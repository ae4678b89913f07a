#pragma once
// Debug lines kept with their colour until they expire, for the window to draw when asked.
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct DebugLine {
  Vec3 start;
  Vec3 end;
  Color color;
  double expiresAt;  // scaled time
};

class DebugLines {
 public:
  void Add(Vec3 start, Vec3 end, Color color, float duration, double now) {
    lines_.push_back({start, end, color, now + duration});
  }
  void Prune(double now) {
    std::erase_if(lines_, [now](const DebugLine& l) { return l.expiresAt < now; });
  }
  const std::vector<DebugLine>& lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<DebugLine> lines_;
};

}  // namespace engine
