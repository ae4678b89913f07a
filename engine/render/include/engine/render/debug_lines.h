#pragma once
// Debug lines kept with their colour until they expire, for the window to draw when asked. They
// are kept only while something may draw them (SetKept): otherwise Add does nothing, so a crowd
// that draws a line per search holds none.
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
    if (kept_) lines_.push_back({start, end, color, now + duration});
  }
  // Off (the default) drops the lines held and keeps no new ones.
  void SetKept(bool on) {
    kept_ = on;
    if (!on) lines_.clear();
  }
  bool kept() const { return kept_; }
  void Prune(double now) {
    std::erase_if(lines_, [now](const DebugLine& l) { return l.expiresAt < now; });
  }
  const std::vector<DebugLine>& lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<DebugLine> lines_;
  bool kept_ = false;
};

}  // namespace engine
