#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/prefetch.h"

namespace engine {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

std::uint64_t PairKey(std::uint32_t low, std::uint32_t high) {
  return (std::uint64_t{low} << 32) | high;
}
std::uint32_t KeyLow(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }
std::uint32_t KeyHigh(std::uint64_t key) { return static_cast<std::uint32_t>(key); }

bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// Turns v by the rotation whose cosine and sine are r.x and r.y.
Vec2 Rotate(Vec2 r, Vec2 v) { return {r.x * v.x - r.y * v.y, r.y * v.x + r.x * v.y}; }

// A trigger area in its body's axes.
struct Shape {
  std::uint32_t next = kNone;  // the body's next area
  bool box = false;
  Vec2 offset;
  float radius = 0;  // circle
  Vec2 half;         // box
  Vec2 rotation{1, 0};
};

// A trigger area placed in the world for one step's overlap pass (its bounding box is filed in
// the grid, side by side with it).
struct Proxy {
  Vec2 center;
  Vec2 axis{1, 0};  // a box's own x axis; its y axis is this turned a quarter
  Vec2 half;        // a box's half extents; a circle's radius is half.x
  std::uint32_t body = 0;
  std::uint32_t group = 0;  // the body's group when the step's overlaps were found
  bool box = false;
  bool dynamic = false;
  // The body's skipped pairs were taken back in this step (as its slot's releasedIn tells).
  bool released = false;
  float radius() const { return half.x; }
};

struct Bounds {
  Vec2 lower, upper;
};

bool CircleBox(const Proxy& circle, const Proxy& box) {
  const Vec2 d = circle.center - box.center;
  const Vec2 ay{-box.axis.y, box.axis.x};
  const float lx = Dot(d, box.axis), ly = Dot(d, ay);
  const float ex = lx - std::clamp(lx, -box.half.x, box.half.x);
  const float ey = ly - std::clamp(ly, -box.half.y, box.half.y);
  return ex * ex + ey * ey <= circle.radius() * circle.radius();
}

// Separating axes: two boxes are apart when their shadows on one of the four edge directions
// do not meet.
bool BoxBox(const Proxy& a, const Proxy& b) {
  const Vec2 d = b.center - a.center;
  const Vec2 axes[4] = {a.axis, {-a.axis.y, a.axis.x}, b.axis, {-b.axis.y, b.axis.x}};
  for (const Vec2& n : axes) {
    const float ra = a.half.x * std::fabs(Dot(axes[0], n)) + a.half.y * std::fabs(Dot(axes[1], n));
    const float rb = b.half.x * std::fabs(Dot(axes[2], n)) + b.half.y * std::fabs(Dot(axes[3], n));
    if (std::fabs(Dot(d, n)) > ra + rb) return false;
  }
  return true;
}

bool Overlap(const Proxy& a, const Proxy& b) {
  if (!a.box && !b.box) {
    const Vec2 d = a.center - b.center;
    const float r = a.radius() + b.radius();
    return Dot(d, d) <= r * r;
  }
  if (!a.box) return CircleBox(a, b);
  if (!b.box) return CircleBox(b, a);
  return BoxBox(a, b);
}

bool Contains(const Proxy& p, Vec2 point) {
  const Vec2 d = point - p.center;
  if (!p.box) return Dot(d, d) <= p.radius() * p.radius();
  const Vec2 ay{-p.axis.y, p.axis.x};
  return std::fabs(Dot(d, p.axis)) <= p.half.x && std::fabs(Dot(d, ay)) <= p.half.y;
}

// A placed area's bounding box. It is worked out from the area alone, whenever it is needed,
// rather than kept beside it: the same operations on the same numbers give the same box.
Bounds BoundsOf(const Proxy& p) {
  if (p.box) {
    const float ex = std::fabs(p.axis.x) * p.half.x + std::fabs(p.axis.y) * p.half.y;
    const float ey = std::fabs(p.axis.y) * p.half.x + std::fabs(p.axis.x) * p.half.y;
    return {{p.center.x - ex, p.center.y - ey}, {p.center.x + ex, p.center.y + ey}};
  }
  return {{p.center.x - p.radius(), p.center.y - p.radius()},
          {p.center.x + p.radius(), p.center.y + p.radius()}};
}

// The shape placed at a body pose whose position is `at` and whose rotation is `turn`.
Proxy Place(const Shape& s, Vec2 at, Vec2 turn) {
  Proxy p;
  p.center = at + Rotate(turn, s.offset);
  p.box = s.box;
  if (s.box) {
    p.axis = Rotate(turn, s.rotation);
    p.half = s.half;
  } else {
    p.half = {s.radius, s.radius};
  }
  return p;
}
// Which filed entries a query takes, besides those whose boxes meet: never the querying body's
// own, and by group either those of another group (or all, for a body of none) or only those of
// the querying body's group.
struct GroupFilter {
  std::uint32_t body;
  std::uint32_t group;
  bool sameGroupOnly;
  static GroupFilter OtherGroups(std::uint32_t body, std::uint32_t group) {
    return {body, group, false};
  }
  static GroupFilter SameGroup(std::uint32_t body, std::uint32_t group) {
    return {body, group, true};
  }
  bool Takes(std::uint32_t entryBody, std::uint32_t entryGroup) const {
    const bool same = entryGroup == group;
    return (entryBody != body) & (sameGroupOnly ? same : (!same | (group == 0)));
  }
};

// A uniform grid over the proxies' bounding boxes, hashed so that a crowd far from the origin or
// spread over a huge area costs no more than a packed one. Cells are half as wide as the widest
// box, and each proxy is filed once, in the cell of its lower corner: the boxes that may touch
// a box have their lower corners within one widest box below its lower corner and its upper
// corner, which is a block of at most five by five cells. A row's cells hash to consecutive
// buckets, so a row of that block is one run of entries. The proxies are put in the grid's order,
// so that boxes near in space are near in memory. The filed entries are kept field by field, so
// that a run is tested four entries at a time. Rebuilt every step into vectors that keep their
// capacity.
class Grid {
 public:
  Vec2 lower(std::uint32_t position) const { return {lowerX_[position], lowerY_[position]}; }
  Vec2 upper(std::uint32_t position) const { return {upperX_[position], upperY_[position]}; }

  // Files the proxies and puts them and their entries in the grid's order; placedAt(i) tells
  // where the proxy that was at i went.
  void Build(std::vector<Proxy>& proxies, float largestExtent) {
    reach_ = largestExtent;
    // A little slack, so that rounding never leaves a touching neighbour outside the block.
    inverse_ = 1.0f / (largestExtent * 0.505f + 1e-6f);
    const std::size_t n = proxies.size();
    std::size_t size = 16;
    while (size < 2 * n) size *= 2;
    mask_ = static_cast<std::uint32_t>(size - 1);

    start_.assign(size + 1, 0);
    placedAt_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto [cx, cy] = CellOf(BoundsOf(proxies[i]).lower);
      placedAt_[i] = Bucket(cx, cy);
      ++start_[placedAt_[i] + 1];
    }
    for (std::size_t b = 0; b < size; ++b) start_[b + 1] += start_[b];
    // Each proxy's place: its bucket's next free one (start_ walks on to the bucket's end and is
    // moved back a bucket afterwards).
    for (std::size_t i = 0; i < n; ++i) placedAt_[i] = start_[placedAt_[i]]++;
    std::copy_backward(start_.begin(), start_.end() - 1, start_.end());
    start_[0] = 0;
    // The proxies are moved along the cycles of the permutation, so that no second list of them
    // is needed: the one in hand goes to its place and the one there is taken up. A place moved
    // to is marked in its top bit (places are far below 2^31), and the marks are cleared after.
    for (std::uint32_t i = 0; i < n; ++i) {
      if (placedAt_[i] & kMoved) continue;
      Proxy carried = proxies[i];
      for (std::uint32_t from = i;;) {
        const std::uint32_t to = placedAt_[from];
        placedAt_[from] = to | kMoved;
        std::swap(carried, proxies[to]);
        if (to == i) break;
        from = to;
      }
    }
    for (std::uint32_t& at : placedAt_) at &= ~kMoved;
    // The entries, read off the proxies now in their places. A few entries past the end, never
    // taken, let a run's last four be loaded together.
    const std::size_t padded = n + kLanes;
    for (auto* field : {&lowerX_, &lowerY_, &upperX_, &upperY_}) field->resize(padded);
    body_.resize(padded);
    group_.resize(padded);
    for (std::size_t k = 0; k < n; ++k) {
      const Proxy& p = proxies[k];
      const Bounds b = BoundsOf(p);
      lowerX_[k] = b.lower.x;
      lowerY_[k] = b.lower.y;
      upperX_[k] = b.upper.x;
      upperY_[k] = b.upper.y;
      body_[k] = p.body;
      group_[k] = p.group;
    }
  }

  std::uint32_t placedAt(std::uint32_t i) const { return placedAt_[i]; }

  // Calls visit(position) for the filed proxies at positions from `from` on that the filter takes
  // and whose bounding boxes meet the given one: every such proxy at least once, some (sharing a
  // bucket with a cell of the block) more than once.
  template <typename Visit>
  void Query(Vec2 lower, Vec2 upper, std::uint32_t from, const GroupFilter& filter,
             Visit&& visit) const {
    const auto [x0, y0] = CellOf({lower.x - reach_, lower.y - reach_});
    const auto [x1, y1] = CellOf(upper);
    const std::uint32_t width = static_cast<std::uint32_t>(x1 - x0);  // a few cells
    const Test test(lower, upper, filter);
    for (std::int32_t y = y0; y <= y1; ++y) {
      const std::uint32_t first = Bucket(x0, y);
      if (first + width <= mask_) {
        Scan(std::max(start_[first], from), start_[first + width + 1], test, visit);
      } else {  // the run wraps round the end of the table
        for (std::uint32_t k = 0; k <= width; ++k) {
          const std::uint32_t b = (first + k) & mask_;
          Scan(std::max(start_[b], from), start_[b + 1], test, visit);
        }
      }
    }
  }

 private:
  static constexpr std::uint32_t kLanes = 4;
  static constexpr std::uint32_t kMoved = 0x80000000u;

#if defined(__SSE2__)
  // A query's box and filter, spread over four lanes. An entry passes when its box meets the
  // query's (the same ordered compares as one by one: false for a NaN), its body is not the
  // querying one, and its group passes: for OtherGroups, not equal unless the query's is 0;
  // for SameGroup, equal. As masks: rejected by group = (equal XOR flip) AND active.
  struct Test {
    __m128 lowerX, lowerY, upperX, upperY;
    __m128i body, group, flip, active;
    Test(Vec2 lower, Vec2 upper, const GroupFilter& f)
        : lowerX(_mm_set1_ps(lower.x)),
          lowerY(_mm_set1_ps(lower.y)),
          upperX(_mm_set1_ps(upper.x)),
          upperY(_mm_set1_ps(upper.y)),
          body(_mm_set1_epi32(static_cast<int>(f.body))),
          group(_mm_set1_epi32(static_cast<int>(f.group))),
          flip(_mm_set1_epi32(f.sameGroupOnly ? -1 : 0)),
          active(_mm_set1_epi32(f.sameGroupOnly || f.group != 0 ? -1 : 0)) {}
  };

  // Four entries at a time, with no branch on which pass (hard to predict): every position of a
  // block is written down and only the ones that pass are kept; they are visited after the run.
  template <typename Visit>
  void Scan(std::uint32_t from, std::uint32_t to, const Test& t, Visit& visit) const {
    std::uint32_t* out = HitsFor(from, to);
    std::size_t n = 0;
    for (std::uint32_t k = from; k < to; k += kLanes) {
      const __m128 box = _mm_and_ps(_mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(&lowerX_[k]), t.upperX),
                                               _mm_cmpge_ps(_mm_loadu_ps(&upperX_[k]), t.lowerX)),
                                    _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(&lowerY_[k]), t.upperY),
                                               _mm_cmpge_ps(_mm_loadu_ps(&upperY_[k]), t.lowerY)));
      const __m128i bodies = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&body_[k]));
      const __m128i groups = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&group_[k]));
      const __m128i rejected = _mm_or_si128(
          _mm_cmpeq_epi32(bodies, t.body),
          _mm_and_si128(_mm_xor_si128(_mm_cmpeq_epi32(groups, t.group), t.flip), t.active));
      unsigned pass =
          static_cast<unsigned>(_mm_movemask_ps(_mm_andnot_ps(_mm_castsi128_ps(rejected), box)));
      if (to - k < kLanes) pass &= (1u << (to - k)) - 1;  // lanes past the run
      for (std::uint32_t lane = 0; lane < kLanes; ++lane) {
        out[n] = k + lane;
        n += (pass >> lane) & 1u;
      }
    }
    for (std::size_t j = 0; j < n; ++j) visit(out[j]);
  }
#else
  struct Test {
    Vec2 lower, upper;
    GroupFilter filter;
    Test(Vec2 l, Vec2 u, const GroupFilter& f) : lower(l), upper(u), filter(f) {}
  };

  template <typename Visit>
  void Scan(std::uint32_t from, std::uint32_t to, const Test& t, Visit& visit) const {
    std::uint32_t* out = HitsFor(from, to);
    std::size_t n = 0;
    for (std::uint32_t k = from; k < to; ++k) {
      const bool hit = t.filter.Takes(body_[k], group_[k]) & (lowerX_[k] <= t.upper.x) &
                       (upperX_[k] >= t.lower.x) & (lowerY_[k] <= t.upper.y) &
                       (upperY_[k] >= t.lower.y);
      out[n] = k;
      n += hit;
    }
    for (std::size_t j = 0; j < n; ++j) visit(out[j]);
  }
#endif

  // Room for every position of the run from `from` to `to`, rounded up to whole blocks.
  std::uint32_t* HitsFor(std::uint32_t from, std::uint32_t to) const {
    if (to > from && hits_.size() < to - from + kLanes) hits_.resize(to - from + kLanes);
    return hits_.data();
  }

  std::pair<std::int32_t, std::int32_t> CellOf(Vec2 p) const {
    // Clamped so that far-off places stay in range; clamping keeps neighbours neighbours.
    constexpr float kLimit = 1e9f;
    return {static_cast<std::int32_t>(std::floor(std::clamp(p.x * inverse_, -kLimit, kLimit))),
            static_cast<std::int32_t>(std::floor(std::clamp(p.y * inverse_, -kLimit, kLimit)))};
  }
  std::uint32_t Bucket(std::int32_t x, std::int32_t y) const {
    std::uint32_t h = static_cast<std::uint32_t>(y) * 0x9E3779B1u;
    h ^= h >> 15;
    return (h + static_cast<std::uint32_t>(x)) & mask_;
  }

  float reach_ = 1, inverse_ = 1;
  std::uint32_t mask_ = 0;
  std::vector<std::uint32_t> start_;
  // The filed entries, in the grid's order, field by field.
  std::vector<float> lowerX_, lowerY_, upperX_, upperY_;
  std::vector<std::uint32_t> body_, group_;
  std::vector<std::uint32_t> placedAt_;
  // A run's passing positions; as long as the longest run so far (and a block), not every entry.
  mutable std::vector<std::uint32_t> hits_;
};

// Sorts pair keys and drops repeats. The slots of a key's two bodies are below 2^bits, so a key
// packs into 2 * bits bits, sorted by a few passes of counting (least significant digit first).
void SortUniqueKeys(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch,
                    unsigned bits) {
  if (keys.size() < 512) {
    std::sort(keys.begin(), keys.end());
  } else {
    const auto pack = [bits](std::uint64_t key) {
      return (std::uint64_t{KeyLow(key)} << bits) | KeyHigh(key);
    };
    for (std::uint64_t& key : keys) key = pack(key);
    constexpr unsigned kDigit = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigit;
    scratch.resize(keys.size());
    std::vector<std::uint32_t> count(kBuckets);
    for (unsigned shift = 0; shift < 2 * bits; shift += kDigit) {
      std::fill(count.begin(), count.end(), 0u);
      for (std::uint64_t key : keys) ++count[(key >> shift) & (kBuckets - 1)];
      std::uint32_t sum = 0;
      for (std::uint32_t& c : count) sum += std::exchange(c, sum);
      for (std::uint64_t key : keys) scratch[count[(key >> shift) & (kBuckets - 1)]++] = key;
      keys.swap(scratch);
    }
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    for (std::uint64_t& key : keys)
      key =
          PairKey(static_cast<std::uint32_t>(key >> bits), static_cast<std::uint32_t>(key & mask));
  }
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

}  // namespace

struct PhysicsWorld::Impl {
  struct Slot {
    b2Body* body = nullptr;
    std::uint64_t user = 0;
    std::uint32_t generation = 1;
    std::uint32_t firstShape = kNone;
    std::uint32_t group = 0;
    std::uint32_t rank = 0;  // the body's place in the order of the reports
    // This step's overlap pass: the group it read, and the body's proxies as they were placed
    // in slot order, [firstProxy, endProxy) (the grid tells where each went).
    std::uint32_t stepGroup = 0;
    std::uint32_t firstProxy = 0, endProxy = 0;
    // The step in which the body's skipped pairs were taken back into the reports.
    std::uint32_t releasedIn = 0;
    // Impulses not yet handed to Box2D, newest first (a chain through `impulses`).
    std::uint32_t lastImpulse = kNone;
    // The body's turn, kept here rather than in Box2D: its bodies never turn by themselves, so
    // the angle plays no part in their motion, and Box2D, given none, computes no sine and cosine
    // of it whenever code turns a body. Only areas off the centre or boxes read it.
    float angle = 0;
    // The body's position and whether it is awake, as read from Box2D after each step and kept
    // up to date by every call that changes them (a teleport reaches Box2D only before a step
    // that moves the body), so that the passes over all bodies and the teleports of code need not
    // read Box2D's body again. `awake` is written through SetAwake only, which keeps the count.
    Vec2 position;
    bool awake = false;
    bool turned = false;  // some area reads the angle
    // Code moved the body and Box2D has not been told: `position` is where. Box2D is told just
    // before the first step in which the body is awake, together with its impulses. A body asleep
    // keeps its place in Box2D's step, so until it wakes the place Box2D holds is never read.
    bool moveWaits = false;
    bool dynamic = false;
    bool alive = false;  // false from DestroyBody on, even while the reports still run
    // The rotation of the areas: a circle round the centre looks the same at every angle.
    Vec2 Turn() const { return turned ? Vec2{std::cos(angle), std::sin(angle)} : Vec2{1, 0}; }
  };

  const Slot* Find(BodyId id) const {
    if (id.index >= slots.size()) return nullptr;
    const Slot& slot = slots[id.index];
    return slot.alive && slot.generation == id.generation ? &slot : nullptr;
  }
  b2Body* BodyOf(BodyId id, const char* what) const {
    const Slot* slot = Find(id);
    if (slot == nullptr) {
      NoSuchBody(what);
      return nullptr;
    }
    return slot->body;
  }
  // Out of line, so that the lookup above stays small enough to inline into every call.
  [[gnu::cold, gnu::noinline]] static void NoSuchBody(const char* what) {
    Log::Warning(std::string("PhysicsWorld::") + what + ": no such body (destroyed or never made)");
  }

  // Impulses wait in call order and reach Box2D together, body by body in slot order, so that
  // the bodies are read one after another rather than one miss for each push from each element.
  // A body's own impulses keep their order, so its velocity sums the same; they are handed over
  // before anything reads or sets that body's velocity, and before every step.
  void QueueImpulse(std::uint32_t index, Vec2 impulse) {
    Slot& slot = slots[index];
    impulses.push_back({impulse, slot.lastImpulse});
    slot.lastImpulse = static_cast<std::uint32_t>(impulses.size() - 1);
  }
  // Bodies only wake by what code does here (they have no contacts and no joints), so the count
  // of awake bodies is exact: a step that would find none awake can be left out.
  void SetAwake(Slot& slot, bool awake) {
    awakeBodies += static_cast<std::size_t>(awake) - static_cast<std::size_t>(slot.awake);
    slot.awake = awake;
  }
  void HandOverImpulses(Slot& slot) {
    if (slot.lastImpulse == kNone) return;
    const PendingImpulse& last = impulses[slot.lastImpulse];
    if (last.previous == kNone) {  // nearly always: one push a step
      slot.body->ApplyLinearImpulseToCenter(ToB2(last.impulse), true);
    } else {
      chain.clear();
      for (std::uint32_t k = slot.lastImpulse; k != kNone; k = impulses[k].previous)
        chain.push_back(k);
      for (auto k = chain.rbegin(); k != chain.rend(); ++k)
        slot.body->ApplyLinearImpulseToCenter(ToB2(impulses[*k].impulse), true);
    }
    slot.lastImpulse = kNone;
    SetAwake(slot, slot.body->IsAwake());
  }
  // Before a step: the impulses that wait and the teleports of the bodies awake, in one walk over
  // the slots, so that each body is read once. Nothing reads Box2D's place of a body between a
  // teleport and the step (the slot keeps it), and the place Box2D is given does not depend on
  // when: the same place, with no turn, whatever the body did in between. A body's impulses go
  // first, as they may wake it; pose and velocity are apart in Box2D, so the order between its
  // teleport and its pushes changes nothing.
  void HandOverAll() {
    if (impulses.empty() && !movesWait) return;
    bool stillWaits = false;
    constexpr std::size_t kAhead = 24;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      // A push reads and writes Box2D's body from its flags at the start to its sleep time
      // near the end: every line of it.
      if (i + kAhead < slots.size() && slots[i + kAhead].lastImpulse != kNone)
        PrefetchAll(slots[i + kAhead].body);
      Slot& slot = slots[i];
      HandOverImpulses(slot);
      if (slot.moveWaits) {
        if (slot.awake) {
          slot.body->SetTransform(ToB2(slot.position), 0.0f);
          slot.moveWaits = false;
        } else {
          stillWaits = true;
        }
      }
    }
    impulses.clear();
    movesWait = stillWaits;
  }

  bool AddShape(BodyId id, const Shape& shape) {
    std::uint32_t index;
    if (!freeShapes.empty()) {
      index = freeShapes.back();
      freeShapes.pop_back();
    } else {
      index = static_cast<std::uint32_t>(shapes.size());
      shapes.emplace_back();
    }
    Slot& slot = slots[id.index];
    slot.turned = slot.turned || shape.box || shape.offset.x != 0 || shape.offset.y != 0;
    shapes[index] = shape;
    shapes[index].next = slot.firstShape;
    slot.firstShape = index;
    return true;
  }

  void ReleaseBody(std::uint32_t index) {
    Slot& slot = slots[index];
    world.DestroyBody(slot.body);
    for (std::uint32_t s = slot.firstShape; s != kNone; s = shapes[s].next) freeShapes.push_back(s);
    slot.firstShape = kNone;
    slot.body = nullptr;
    slot.user = 0;
    slot.group = 0;
    slot.turned = false;
    // Pushes that wait for a body that is gone would move nothing still there (nor would its
    // teleport, which the slot's next body replaces by its own place).
    slot.lastImpulse = kNone;
    slot.moveWaits = false;
    SetAwake(slot, false);
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;  // 0 is the null handle
    freeSlots.push_back(index);
  }

  void PlaceShapes() {
    proxies.clear();
    largestExtent = 0;
    for (std::uint32_t i = 0; i < slots.size(); ++i) {
      Slot& slot = slots[i];
      slot.stepGroup = 0;
      slot.firstProxy = slot.endProxy = static_cast<std::uint32_t>(proxies.size());
      if (!slot.alive) continue;
      // Where the step left the body: read here, once for all that follows. A body asleep
      // before the step was not moved by it, and nothing woke it.
      if (slot.awake) {
        slot.position = FromB2(slot.body->GetPosition());
        SetAwake(slot, slot.body->IsAwake());
      }
      if (slot.firstShape == kNone) continue;
      if (groupsEnabled) slot.stepGroup = slot.group;
      const Vec2 at = slot.position;
      const Vec2 turn = slot.Turn();
      for (std::uint32_t s = slot.firstShape; s != kNone; s = shapes[s].next) {
        Proxy& p = proxies.emplace_back(Place(shapes[s], at, turn));
        p.body = i;
        p.group = slot.stepGroup;
        p.dynamic = slot.dynamic;
        const Bounds b = BoundsOf(p);
        largestExtent = std::max({largestExtent, b.upper.x - b.lower.x, b.upper.y - b.lower.y});
      }
      slot.endProxy = static_cast<std::uint32_t>(proxies.size());
    }
  }

  // Every slot's place in the order of the reports: by rank, equal ranks by slot. Worked out
  // again only after bodies were made (a step's reports make none that report in it), so a
  // crowd that only moves and converts pays nothing for it.
  void OrderByRank() {
    if (!orderStale) return;
    orderStale = false;
    scratchKeys.clear();
    for (std::uint32_t i = 0; i < slots.size(); ++i)
      scratchKeys.push_back((std::uint64_t{slots[i].rank} << 32) | i);
    std::sort(scratchKeys.begin(), scratchKeys.end());
    placeOf.resize(slots.size());
    slotAt.resize(slots.size());
    for (std::uint32_t k = 0; k < slots.size(); ++k) {
      slotAt[k] = KeyHigh(scratchKeys[k]);
      placeOf[slotAt[k]] = k;
    }
  }
  // The key of the pair of two slots: their places in rank order, the lower first.
  std::uint64_t KeyOf(std::uint32_t slotA, std::uint32_t slotB) const {
    const std::uint32_t a = placeOf[slotA], b = placeOf[slotB];
    return a < b ? PairKey(a, b) : PairKey(b, a);
  }

  // Every overlapping pair of bodies not of one group, as keys sorted by the places of their
  // bodies in rank order (lower place, higher place). The areas are walked in the grid's order,
  // near ones one after another, so that the cells a query reads are mostly in the cache
  // already; each looks only for partners later in that order, so a pair is found from one side.
  // The keys are sorted afterwards.
  void FindPairs() {
    OrderByRank();
    PlaceShapes();
    touching.clear();
    if (proxies.empty()) return;
    grid.Build(proxies, largestExtent);
    for (std::uint32_t i = 0; i < proxies.size(); ++i) {
      const Proxy& a = proxies[i];
      grid.Query(grid.lower(i), grid.upper(i), i + 1, GroupFilter::OtherGroups(a.body, a.group),
                 [&](std::uint32_t k) {
                   const Proxy& b = proxies[k];
                   if (!a.dynamic && !b.dynamic) return;
                   // Tested with the area of the lower place first, as the pair is keyed.
                   const bool aFirst = placeOf[a.body] < placeOf[b.body];
                   if (aFirst ? Overlap(a, b) : Overlap(b, a))
                     touching.push_back(KeyOf(a.body, b.body));
                 });
    }
    // A pair with several touching areas, or found from two buckets, is one pair.
    unsigned bits = 1;
    while ((std::size_t{1} << bits) < slots.size()) ++bits;
    SortUniqueKeys(touching, scratchKeys, bits);
  }

  // A body's group changed during the reports: the pairs with the partners of its old group that
  // the overlap pass skipped and that are still to come join the reports, in key order. Once per
  // body and step: later changes find those pairs queued already, and a partner that was taken
  // back itself has queued its pairs with this body.
  void TakeBackSkippedPairs(std::uint32_t index) {
    Slot& slot = slots[index];
    if (slot.stepGroup == 0 || slot.releasedIn == stepNumber) return;
    slot.releasedIn = stepNumber;
    for (std::uint32_t k = slot.firstProxy; k < slot.endProxy; ++k)
      proxies[grid.placedAt(k)].released = true;
    const GroupFilter sameGroup = GroupFilter::SameGroup(index, slot.stepGroup);
    takenBack.clear();
    for (std::uint32_t k = slot.firstProxy; k < slot.endProxy; ++k) {
      const std::uint32_t at = grid.placedAt(k);
      const Proxy& a = proxies[at];
      grid.Query(grid.lower(at), grid.upper(at), 0, sameGroup, [&](std::uint32_t j) {
        const Proxy& b = proxies[j];
        // The partner's area tells what its slot would: no read of the slot, not at hand.
        if ((a.dynamic || b.dynamic) && !b.released && Overlap(a, b)) takenBack.push_back(b.body);
      });
    }
    std::sort(takenBack.begin(), takenBack.end());
    takenBack.erase(std::unique(takenBack.begin(), takenBack.end()), takenBack.end());
    for (std::uint32_t other : takenBack) {
      const std::uint64_t key = KeyOf(index, other);
      if (key <= cursor) continue;  // passed already, while the groups were still one
      queued.push_back(key);
      std::push_heap(queued.begin(), queued.end(), std::greater<>());
    }
  }

  void FindMovedBodies() {
    moved.clear();
    movedPositions.clear();
    for (std::uint32_t i = 0; i < slots.size(); ++i) {
      const Slot& slot = slots[i];
      if (slot.alive && slot.awake) {
        moved.push_back({i, slot.generation});
        movedPositions.push_back(slot.position);
      }
    }
  }

  // The world only moves bodies: it holds no fixtures, so it makes no contacts at all.
  b2World world{b2Vec2(0.0f, 0.0f)};
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::vector<std::uint32_t> doomed;  // destroyed during the reports, released after them
  std::vector<Shape> shapes;
  std::vector<std::uint32_t> freeShapes;
  struct PendingImpulse {
    Vec2 impulse;
    std::uint32_t previous;  // the same body's one before
  };
  std::vector<std::uint32_t> chain;  // a body's waiting impulses, newest first
  std::vector<PendingImpulse> impulses;
  bool movesWait = false;       // some slot's moveWaits is set
  std::size_t awakeBodies = 0;  // bodies in Box2D whose slot says awake
  std::vector<BodyId> moved;
  std::vector<Vec2> movedPositions;  // the slots' positions when the list is made
  // The overlap pass, kept between steps for its capacity. The proxies, placed in slot order,
  // are in the grid's order once it is built.
  std::vector<Proxy> proxies;
  float largestExtent = 0;
  Grid grid;
  std::vector<std::uint64_t> touching, scratchKeys;
  // The order of the reports: each slot's place by rank, and the slot at each place. Stale once
  // a body has been made.
  std::vector<std::uint32_t> placeOf, slotAt;
  bool orderStale = true;
  // The reports: the pair being reported, and pairs taken back, as a min-heap of keys.
  std::uint64_t cursor = 0;
  std::vector<std::uint64_t> queued;
  std::vector<std::uint32_t> takenBack;
  std::uint32_t stepNumber = 0;
  bool groupsEnabled = true;
  std::size_t pairCount = 0;
  PairHandler handler;
  PairPreview preview;
  bool stepping = false;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  // Without fixtures there is nothing to tunnel through.
  impl_->world.SetContinuousPhysics(false);
  // Bodies here take impulses only, never forces, so their forces stay zero from creation on;
  // clearing them after every step would be one more walk over all bodies that changes nothing.
  impl_->world.SetAutoClearForces(false);
}

PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
  if (!Finite(desc.position) || !Finite(desc.angle)) {
    Log::Error("PhysicsWorld::CreateBody: position and angle must be finite numbers");
    return {};
  }
  float mass = desc.mass;
  float drag = desc.linearDrag;
  if (desc.dynamic && !(mass > 0 && Finite(mass))) {
    Log::Warning("PhysicsWorld::CreateBody: mass must be positive; using 1");
    mass = 1;
  }
  if (!(drag >= 0 && Finite(drag))) {
    Log::Warning("PhysicsWorld::CreateBody: linear drag must be zero or positive; using 0");
    drag = 0;
  }

  std::uint32_t index;
  // An empty world hands out its slots from the lowest up, as a new one would: equal ranks and
  // the moved bodies then come in the same order whatever the world held before.
  if (BodyCount() == 0 && impl_->doomed.empty())
    std::sort(impl_->freeSlots.begin(), impl_->freeSlots.end(), std::greater<>());
  if (!impl_->freeSlots.empty()) {
    index = impl_->freeSlots.back();
    impl_->freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(impl_->slots.size());
    impl_->slots.emplace_back();
  }

  b2BodyDef def;
  // Non-dynamic bodies are kinematic rather than static, so code may still give them a velocity.
  def.type = desc.dynamic ? b2_dynamicBody : b2_kinematicBody;
  def.position = ToB2(desc.position);
  def.angle = 0;  // the turn stays in the slot
  def.linearDamping = drag;
  def.fixedRotation = true;  // turning is done by code through SetPose
  def.userData.pointer = index;
  b2Body* body = impl_->world.CreateBody(&def);
  if (desc.dynamic) {
    // A body without fixtures has no mass of its own: it is set here, once.
    b2MassData massData;
    massData.mass = mass;
    massData.center = b2Vec2(0.0f, 0.0f);
    massData.I = 0.0f;
    body->SetMassData(&massData);
  }

  Impl::Slot& slot = impl_->slots[index];
  slot.body = body;
  slot.user = desc.user;
  slot.rank = desc.rank;
  impl_->orderStale = true;
  slot.dynamic = desc.dynamic;
  slot.alive = true;
  slot.angle = desc.angle;
  slot.position = FromB2(body->GetPosition());
  impl_->SetAwake(slot, body->IsAwake());
  slot.group = 0;
  slot.stepGroup = 0;  // made during the reports: not part of this step's overlaps
  slot.firstProxy = slot.endProxy = 0;
  return {index, slot.generation};
}

void PhysicsWorld::DestroyBody(BodyId id) {
  if (impl_->Find(id) == nullptr) return;  // destroying twice is harmless
  impl_->slots[id.index].alive = false;
  if (impl_->stepping) {
    impl_->doomed.push_back(id.index);
  } else {
    impl_->ReleaseBody(id.index);
  }
}

bool PhysicsWorld::IsAlive(BodyId body) const { return impl_->Find(body) != nullptr; }

std::uint64_t PhysicsWorld::GetUser(BodyId body) const {
  const Impl::Slot* slot = impl_->Find(body);
  return slot ? slot->user : 0;
}

std::uint32_t PhysicsWorld::GetRank(BodyId body) const {
  const Impl::Slot* slot = impl_->Find(body);
  return slot ? slot->rank : 0;
}

std::size_t PhysicsWorld::BodyCount() const {
  return impl_->slots.size() - impl_->freeSlots.size() - impl_->doomed.size();
}

bool PhysicsWorld::AddCircleTrigger(BodyId id, float radius, Vec2 offset) {
  if (impl_->BodyOf(id, "AddCircleTrigger") == nullptr) return false;
  if (!(radius > 0 && Finite(radius)) || !Finite(offset)) {
    Log::Warning("PhysicsWorld::AddCircleTrigger: radius must be positive and finite");
    return false;
  }
  Shape shape;
  shape.offset = offset;
  shape.radius = radius;
  return impl_->AddShape(id, shape);
}

bool PhysicsWorld::AddBoxTrigger(BodyId id, Vec2 halfExtents, Vec2 offset, float angle) {
  if (impl_->BodyOf(id, "AddBoxTrigger") == nullptr) return false;
  if (!(halfExtents.x > 0 && halfExtents.y > 0 && Finite(halfExtents)) || !Finite(offset) ||
      !Finite(angle)) {
    Log::Warning("PhysicsWorld::AddBoxTrigger: half extents must be positive and finite");
    return false;
  }
  Shape shape;
  shape.box = true;
  shape.offset = offset;
  shape.half = halfExtents;
  shape.rotation = {std::cos(angle), std::sin(angle)};
  return impl_->AddShape(id, shape);
}

void PhysicsWorld::SetPose(BodyId id, Vec2 position, float angle) {
  b2Body* body = impl_->BodyOf(id, "SetPose");
  if (body == nullptr) return;
  if (!Finite(position) || !Finite(angle)) {
    Log::Warning("PhysicsWorld::SetPose: position and angle must be finite numbers");
    return;
  }
  Impl::Slot& slot = impl_->slots[id.index];
  slot.angle = angle;
  // The body is not woken: the overlap pass reads every body's place, asleep or not, and a body
  // at rest that code moves each frame would otherwise be an island of its own in every step.
  // A body only turned keeps its place bit for bit, and Box2D is not asked at all.
  if (std::bit_cast<std::uint64_t>(slot.position) != std::bit_cast<std::uint64_t>(position)) {
    slot.position = position;
    slot.moveWaits = true;
    impl_->movesWait = true;
  }
}

BodyPose PhysicsWorld::GetPose(BodyId id) const {
  b2Body* body = impl_->BodyOf(id, "GetPose");
  if (body == nullptr) return {};
  const Impl::Slot& slot = impl_->slots[id.index];
  return {slot.position, slot.angle};
}

void PhysicsWorld::SetVelocity(BodyId id, Vec2 velocity) {
  b2Body* body = impl_->BodyOf(id, "SetVelocity");
  if (body == nullptr) return;
  if (!Finite(velocity)) {
    Log::Warning("PhysicsWorld::SetVelocity: velocity must be finite");
    return;
  }
  Impl::Slot& slot = impl_->slots[id.index];
  impl_->HandOverImpulses(slot);
  body->SetLinearVelocity(ToB2(velocity));
  impl_->SetAwake(slot, body->IsAwake());
}

Vec2 PhysicsWorld::GetVelocity(BodyId id) const {
  b2Body* body = impl_->BodyOf(id, "GetVelocity");
  if (body == nullptr) return {};
  impl_->HandOverImpulses(impl_->slots[id.index]);
  return FromB2(body->GetLinearVelocity());
}

void PhysicsWorld::ApplyImpulse(BodyId id, Vec2 impulse) {
  b2Body* body = impl_->BodyOf(id, "ApplyImpulse");
  if (body == nullptr) return;
  if (!Finite(impulse)) {
    Log::Warning("PhysicsWorld::ApplyImpulse: impulse must be finite");
    return;
  }
  // Box2D ignores pushes on bodies that are not dynamic (they are not even woken).
  if (!impl_->slots[id.index].dynamic) return;
  // During the reports a push counts at once: it may wake a body, and the step lists the bodies
  // awake after its reports. Nothing waits then: the step handed everything over first.
  if (impl_->stepping) {
    body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
    impl_->SetAwake(impl_->slots[id.index], body->IsAwake());
  } else {
    impl_->QueueImpulse(id.index, impulse);
  }
}

void PhysicsWorld::SetGroup(BodyId id, std::uint32_t group) {
  if (impl_->BodyOf(id, "SetGroup") == nullptr) return;
  Impl::Slot& slot = impl_->slots[id.index];
  if (slot.group == group) return;
  slot.group = group;
  if (impl_->stepping) impl_->TakeBackSkippedPairs(id.index);
}

std::uint32_t PhysicsWorld::GetGroup(BodyId id) const {
  const Impl::Slot* slot = impl_->Find(id);
  return slot ? slot->group : 0;
}

void PhysicsWorld::SetGroupsEnabled(bool on) {
  if (impl_->stepping) {
    Log::Error("PhysicsWorld::SetGroupsEnabled: called from inside a pair report; ignored");
    return;
  }
  impl_->groupsEnabled = on;
}

void PhysicsWorld::SetPairHandler(PairHandler handler) { impl_->handler = std::move(handler); }

void PhysicsWorld::SetPairPreview(PairPreview preview) { impl_->preview = std::move(preview); }

void PhysicsWorld::Step(float dt) {
  Impl& im = *impl_;
  if (im.stepping) {
    Log::Error("PhysicsWorld::Step: called from inside a pair report; ignored");
    return;
  }
  if (!(dt > 0 && Finite(dt))) {
    im.moved.clear();
    im.movedPositions.clear();
    im.pairCount = 0;
    return;
  }

  im.HandOverAll();
  im.stepping = true;
  ++im.stepNumber;
  // Free motion only: one velocity and one position iteration are plenty. With every body
  // asleep, Box2D's step would walk them all and change nothing: no contacts, no joints.
  if (im.awakeBodies > 0) im.world.Step(dt, 1, 1);
  im.FindPairs();

  // A copy, so that a handler may replace the handler while it runs.
  PairHandler handler = im.handler;
  const PairPreview preview = im.preview;
  std::size_t reported = 0;
  im.queued.clear();
  // The found pairs ahead are known: their slots are asked for early, and their users are shown
  // to the preview once those slots are at hand.
  const auto prefetchSlots = [&im](std::size_t at) {
    if (at >= im.touching.size()) return;
    for (const std::uint32_t place : {KeyLow(im.touching[at]), KeyHigh(im.touching[at])})
      PrefetchAll(&im.slots[im.slotAt[place]]);
  };
  std::size_t previewed = 0;  // found pairs shown to the preview so far
  for (std::size_t k = 0; k < kPreviewAhead; ++k) prefetchSlots(k);
  for (std::size_t next = 0;;) {
    for (; previewed < next + kPreviewAhead && previewed < im.touching.size(); ++previewed) {
      prefetchSlots(previewed + kPreviewAhead);
      const std::uint64_t ahead = im.touching[previewed];
      if (preview)
        preview(im.slots[im.slotAt[KeyLow(ahead)]].user, im.slots[im.slotAt[KeyHigh(ahead)]].user);
    }
    // The found pairs and the ones taken back, merged in key order.
    std::uint64_t key;
    if (!im.queued.empty() &&
        (next == im.touching.size() || im.queued.front() < im.touching[next])) {
      std::pop_heap(im.queued.begin(), im.queued.end(), std::greater<>());
      key = im.queued.back();
      im.queued.pop_back();
    } else if (next < im.touching.size()) {
      key = im.touching[next++];
    } else {
      break;
    }
    im.cursor = key;
    // Looked up afresh for every pair: the handler may have destroyed either body, changed its
    // group, or created bodies and so grown the slot table.
    const Impl::Slot& a = im.slots[im.slotAt[KeyLow(key)]];
    const Impl::Slot& b = im.slots[im.slotAt[KeyHigh(key)]];
    if (!a.alive || !b.alive) continue;
    if (im.groupsEnabled && a.group != 0 && a.group == b.group) continue;
    ++reported;
    if (handler) handler(a.user, b.user);  // by value: the references may dangle afterwards
  }
  im.pairCount = reported;
  im.stepping = false;

  for (std::uint32_t index : im.doomed) im.ReleaseBody(index);
  im.doomed.clear();
  im.FindMovedBodies();
}

const std::vector<BodyId>& PhysicsWorld::MovedBodies() const { return impl_->moved; }

const std::vector<Vec2>& PhysicsWorld::MovedPositions() const { return impl_->movedPositions; }

std::size_t PhysicsWorld::PairCount() const { return impl_->pairCount; }

std::vector<std::uint64_t> PhysicsWorld::QueryPoint(Vec2 point) const {
  std::vector<std::uint64_t> hits;
  for (const Impl::Slot& slot : impl_->slots) {
    if (!slot.alive) continue;
    const Vec2 at = slot.position;
    const Vec2 turn = slot.Turn();
    for (std::uint32_t s = slot.firstShape; s != kNone; s = impl_->shapes[s].next) {
      if (Contains(Place(impl_->shapes[s], at, turn), point)) {
        hits.push_back(slot.user);
        break;
      }
    }
  }
  return hits;
}

}  // namespace engine

// Box2D's profiling clock, silenced. Box2D times every island of every step, reading the wall
// clock four times for each, and every awake body without contacts (all of ours) is an island of
// its own; the readings only fill a profile that this world never reads. These definitions take
// the place of the library's own, which it calls through the dynamic linker (and which a static
// link leaves out once these are found); how bodies move is untouched.
b2Timer::b2Timer() = default;
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
