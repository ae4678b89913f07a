// The nearest-point grid answers exactly what a scan of the list answers: the same entry, the
// same float distance, and of equal distances the earlier entry.
#include "engine/physics/nearest_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using engine::NearestGrid;
using engine::Vec3;

struct Shape {
  const char* name;
  std::vector<Vec3> (*make)(std::mt19937& rng);
};

float U(std::mt19937& rng, float lo, float hi) {
  return std::uniform_real_distribution<float>(lo, hi)(rng);
}

std::vector<Vec3> Uniform(std::mt19937& rng) {
  std::vector<Vec3> p(3000);
  for (auto& v : p) v = {U(rng, -50, 50), U(rng, -30, 30), 0};
  return p;
}
std::vector<Vec3> Clusters(std::mt19937& rng) {
  std::vector<Vec3> p;
  for (int c = 0; c < 6; ++c) {
    Vec3 at{U(rng, -500, 500), U(rng, -500, 500), 0};
    for (int k = 0; k < 300; ++k)
      p.push_back({at.x + U(rng, -0.5f, 0.5f), at.y + U(rng, -0.5f, 0.5f), 0});
  }
  return p;
}
// Whole-number places: many points at exactly equal distances, and duplicates.
std::vector<Vec3> Lattice(std::mt19937& rng) {
  std::vector<Vec3> p;
  for (int k = 0; k < 800; ++k)
    p.push_back({float(std::uniform_int_distribution<int>(-10, 10)(rng)),
                 float(std::uniform_int_distribution<int>(-10, 10)(rng)), 0});
  return p;
}
std::vector<Vec3> OnePlace(std::mt19937&) { return std::vector<Vec3>(50, Vec3{3, -2, 0}); }
std::vector<Vec3> One(std::mt19937& rng) { return {{U(rng, -5, 5), U(rng, -5, 5), 0}}; }
std::vector<Vec3> Empty(std::mt19937&) { return {}; }
std::vector<Vec3> Line(std::mt19937& rng) {
  std::vector<Vec3> p(500);
  for (auto& v : p) v = {U(rng, -100, 100), 7, 0};
  return p;
}
// A few far outliers stretch the grid; some points leave the plane; some are not finite.
std::vector<Vec3> Awkward(std::mt19937& rng) {
  std::vector<Vec3> p = Uniform(rng);
  p.resize(400);
  p.push_back({1e6f, -1e6f, 0});
  p.push_back({-3e4f, 2e5f, 0});
  for (int k = 0; k < 40; ++k) p[std::size_t(k * 7)].z = U(rng, -3, 3);
  const float inf = std::numeric_limits<float>::infinity();
  p.push_back({inf, 0, 0});
  p.push_back({std::nanf(""), 1, 0});
  p.push_back({0, 0, -inf});
  p.insert(p.begin(), Vec3{std::nanf(""), std::nanf(""), 0});
  return p;
}

TEST(NearestGrid, MatchesTheScanOnEveryShape) {
  const Shape shapes[] = {{"uniform", Uniform}, {"clusters", Clusters},
                          {"lattice", Lattice}, {"all in one place", OnePlace},
                          {"one point", One},   {"empty", Empty},
                          {"a line", Line},     {"outliers, depth, not finite", Awkward}};
  for (const Shape& shape : shapes) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      std::mt19937 rng(seed);
      std::vector<Vec3> points = shape.make(rng);
      NearestGrid grid;
      grid.Build(points);
      std::vector<Vec3> queries;
      for (int k = 0; k < 400; ++k) queries.push_back({U(rng, -60, 60), U(rng, -40, 40), 0});
      for (int k = 0; k < 100; ++k)  // far outside, and on the points themselves
        queries.push_back({U(rng, -3e5f, 3e5f), U(rng, -3e5f, 3e5f), U(rng, -1, 1)});
      for (std::size_t k = 0; k < points.size(); k += 17) queries.push_back(points[k]);
      queries.push_back({std::nanf(""), 0, 0});
      for (const Vec3& q : queries) {
        NearestGrid::Hit a = grid.Nearest(q), b = NearestGrid::Scan(points, q);
        ASSERT_EQ(a.index, b.index)
            << shape.name << " seed " << seed << " at " << q.x << "," << q.y;
        ASSERT_EQ(std::memcmp(&a.distance, &b.distance, sizeof(float)), 0)
            << shape.name << " " << a.distance << " vs " << b.distance;
        ASSERT_EQ(std::memcmp(&a.point, &b.point, sizeof(Vec3)), 0) << shape.name;
      }
    }
  }
}

// A grid built again keeps its cells while they suit the points: what it answers must follow
// the points of the last build, whether they drifted within the cells, crowded together, left
// the old cells or stopped being finite.
TEST(NearestGrid, ABuildAgainAnswersForTheNewPoints) {
  std::mt19937 rng(9);
  std::vector<Vec3> points = Uniform(rng);
  struct Step {
    const char* name;
    void (*change)(std::vector<Vec3>& points, std::mt19937& rng);
  };
  const Step steps[] = {
      {"first build", [](std::vector<Vec3>&, std::mt19937&) {}},
      {"drift",
       [](std::vector<Vec3>& p, std::mt19937& rng) {
         for (auto& v : p) v = {v.x + U(rng, -0.3f, 0.3f), v.y + U(rng, -0.3f, 0.3f), 0};
       }},
      {"a few leave the old cells",
       [](std::vector<Vec3>& p, std::mt19937& rng) {
         for (std::size_t k = 0; k < p.size(); k += 97)
           p[k] = {U(rng, 60, 90), U(rng, -90, -40), 0};
       }},
      {"holes and infinities",
       [](std::vector<Vec3>& p, std::mt19937&) {
         const float inf = std::numeric_limits<float>::infinity();
         for (std::size_t k = 3; k < p.size(); k += 5) p[k] = {std::nanf(""), std::nanf(""), 0};
         p[1] = {inf, 2, 0};
         p[2] = {-inf, -inf, 0};
       }},
      {"one point at -0 depth",
       [](std::vector<Vec3>& p, std::mt19937&) {
         p[0] = {p[0].x, p[0].y, -0.0f};
       }},
      {"crowded into a corner",
       [](std::vector<Vec3>& p, std::mt19937& rng) {
         for (auto& v : p) v = {U(rng, -50, -45), U(rng, 25, 30), 0};
       }},
      {"fewer, spread wide",
       [](std::vector<Vec3>& p, std::mt19937& rng) {
         p.resize(40);
         for (auto& v : p) v = {U(rng, -60, 60), U(rng, -40, 40), 0};
       }},
  };
  NearestGrid grid;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(points, rng);
    grid.Build(points);
    for (int k = 0; k < 300; ++k) {
      const Vec3 q{U(rng, -70, 100), U(rng, -100, 50), k % 7 == 0 ? -0.0f : 0.0f};
      NearestGrid::Hit a = grid.Nearest(q), b = NearestGrid::Scan(points, q);
      ASSERT_EQ(a.index, b.index) << q.x << "," << q.y;
      ASSERT_EQ(std::memcmp(&a.distance, &b.distance, sizeof(float)), 0);
      ASSERT_EQ(std::memcmp(&a.point, &b.point, sizeof(Vec3)), 0);
    }
  }
}

TEST(NearestGrid, OfEqualDistancesTheEarlierEntryWins) {
  // Four points on a circle round the query, listed in an order unlike their cells' order.
  std::vector<Vec3> points = {{5, 0, 0}, {0, -5, 0}, {-5, 0, 0}, {0, 5, 0}, {9, 9, 0}};
  NearestGrid grid;
  grid.Build(points);
  EXPECT_EQ(grid.Nearest({0, 0, 0}).index, 0u);
  points.erase(points.begin());
  grid.Build(points);
  EXPECT_EQ(grid.Nearest({0, 0, 0}).index, 0u);  // now (0, -5)
  EXPECT_EQ(grid.Nearest({0, 0, 0}).distance, 5.0f);
}

}  // namespace
