#include "game/study/PopulationChart.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace {

// One stretch from a to b (screen pixels), widened by half its thickness at both ends so the
// stretches of a line meet without gaps.
void Stretch(engine::DrawList& list, engine::Vec2 a, engine::Vec2 b, float width, engine::Color c,
             const std::optional<engine::Rect>& clip) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float length = std::sqrt(dx * dx + dy * dy);
  engine::DrawQuad q;
  // The quad is laid flat around the midpoint and then turned. From (0, 0) to (10, 0) at width 2
  // it starts at (-1, -1) and measures 12 by 2.
  q.dest = {(a.x + b.x) / 2 - (length + width) / 2, (a.y + b.y) / 2 - width / 2, length + width,
            width};
  q.rotation = length > 0 ? std::atan2(dy, dx) * 180.0f / 3.14159265f : 0;
  q.color = c;
  q.clip = clip;
  list.Add(std::move(q));
}

}  // namespace

std::vector<engine::Vec2> PopulationChart::LinePoints(int k, engine::Rect rect) const {
  std::vector<engine::Vec2> points;
  const std::size_t n = samples.size();
  if (n == 0 || k < 0 || k > 2) return points;
  // The largest total is the full height for all three kinds, so their lines can be compared;
  // starting at 1 avoids a division by zero when all counts are 0.
  int top = 1;
  for (const auto& s : samples) top = std::max(top, s[0] + s[1] + s[2]);
  // Division rounded up: 1001 samples with a limit of 480 give a step of 3.
  const std::size_t step = std::max<std::size_t>(1, (n + maxPoints - 1) / std::max(1, maxPoints));
  for (std::size_t i = 0; i < n; i += step) {
    float x =
        n > 1 ? rect.x + rect.width * static_cast<float>(i) / static_cast<float>(n - 1) : rect.x;
    points.push_back(
        {x, rect.y + rect.height * static_cast<float>(samples[i][k]) / static_cast<float>(top)});
  }
  // Thinning may skip the last sample, as with 1001 samples, where index 1000 is no multiple of 3.
  // It is added here so that the line reaches the right edge with the final counts.
  if ((n - 1) % step != 0)
    points.push_back(
        {rect.x + rect.width,
         rect.y + rect.height * static_cast<float>(samples[n - 1][k]) / static_cast<float>(top)});
  return points;
}

void PopulationChart::Draw(engine::DrawList& list, const engine::DrawContext& ctx) {
  // Below 2 px a turned line loses whole pixels and reads as dashes.
  const float width = std::max(2.0f, thickness * ctx.canvasScale);
  // Lines are inset by half their width, so none is cut at the edges.
  const float inset = thickness / 2;
  engine::Rect area{ctx.rect.x + inset, ctx.rect.y + inset, ctx.rect.width - 2 * inset,
                    ctx.rect.height - 2 * inset};
  if (area.width <= 0 || area.height <= 0) return;
  engine::Color axis = axisColor;
  axis.a *= ctx.alpha;
  auto screen = [&](engine::Vec2 p) { return ctx.toScreen.Apply(p); };
  Stretch(list, screen({area.x, area.y}), screen({area.x + area.width, area.y}), width / 2, axis,
          ctx.clip);
  Stretch(list, screen({area.x, area.y}), screen({area.x, area.y + area.height}), width / 2, axis,
          ctx.clip);
  int order[3] = {0, 1, 2};
  if (winner >= 0 && winner < 3) std::rotate(order, order + winner + 1, order + 3);  // winner last
  for (int k : order) {
    engine::Color c = kindColors[k];
    c.a *= ctx.alpha;
    auto points = LinePoints(k, area);
    for (std::size_t i = 1; i < points.size(); ++i)
      Stretch(list, screen(points[i - 1]), screen(points[i]), width, c, ctx.clip);
  }
}
