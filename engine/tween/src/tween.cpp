#include "engine/tween/tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

namespace engine {

// Storage rules that keep callbacks safe:
// - Every user callback (getter, setter, liveness check, completion handler) runs inside a
//   Scope. While any Scope is open, records never move and are never freed: new tweens go to
//   pending_ (a deque, so earlier pending records keep their address) and killed ones are only
//   marked. When the outermost Scope closes, pending tweens are appended and the callbacks of
//   killed ones are released, at a point where none of them is running. A killed tween's slot is
//   handed out again only once it has been released.
// - Records live in one vector in creation order, so each frame updates older tweens first
//   and, of two tweens on the same value, the newer one has the last word. Released records
//   stay as empty tombstones until they make up half of the vector; then one stable pass
//   squeezes them out, which keeps the cost per finished tween constant.
// - Handles name a slot (id) and a generation; killing bumps the generation, which makes every
//   old handle stale at once. After a burst the slots past the highest one in use are given
//   back; slots made again start above every generation those had, so no old handle matches.
class TweenCore {
 public:
  enum class State : std::uint8_t { Running, Parked, Dead };

  // One a tween, laid out for size: a crowd's elements each hold one while they grow in.
  struct Record {
    Tweens::Floats start{};
    Tweens::Floats end{};
    Tweens::Access access;
    LifeToken aliveTarget;  // the tween is dropped once this target has gone
    SmallFunction<void()> onComplete;
    std::int64_t loopIndex = 0;
    float duration = 0;
    float delay = 0;
    float loopTime = 0;  // below zero: the delay still to wait out
    int loops = 1;       // -1: endless
    std::uint32_t id = 0;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    State state = State::Running;
    std::uint8_t size : 3 = 1;
    bool checked : 1 = false;  // has a liveness check of its own (in checks_)
    bool realTime : 1 = false;
    bool relative : 1 = false;
    bool autoKill : 1 = true;
    bool begun : 1 = false;  // start read (or given) and applied at least once
  };

  static_assert(sizeof(Record) <= 112, "a crowd holds one record an element while it grows in");

  struct Slot {
    std::uint32_t generation = 1;
    std::uint32_t index = 0;
  };

  class Scope {
   public:
    explicit Scope(TweenCore& core) : core_(core) { ++core_.depth_; }
    ~Scope() {
      if (--core_.depth_ == 0) core_.Settle();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    TweenCore& core_;
  };

  TweenHandle Create(std::uint32_t self, int size, const Tweens::Floats* start,
                     const Tweens::Floats& end, float duration, Tweens::Access access) {
    std::uint32_t id;
    if (!freeIds_.empty()) {
      id = freeIds_.back();
      freeIds_.pop_back();
    } else {
      id = static_cast<std::uint32_t>(slots_.size());
      slots_.push_back({freshGeneration_, 0});
    }
    Record* rec;
    std::uint32_t index;
    if (depth_ > 0) {
      index = static_cast<std::uint32_t>(records_.size() + pending_.size());
      rec = &pending_.emplace_back();
    } else {
      index = static_cast<std::uint32_t>(records_.size());
      rec = &records_.emplace_back();
    }
    slots_[id].index = index;

    rec->id = id;
    rec->size = static_cast<std::uint8_t>(size);
    rec->end = end;
    if (start) {
      rec->start = *start;
    }
    rec->duration = Sanitize(duration, "duration");
    rec->access = std::move(access);
    return TweenHandle(self, id, slots_[id].generation);
  }

  // The record a handle names, or null when the handle is stale.
  Record* Find(std::uint32_t id, std::uint32_t generation) {
    if (id >= slots_.size() || slots_[id].generation != generation) return nullptr;
    return &At(slots_[id].index);
  }
  bool Valid(const Record& rec, std::uint32_t generation) const {
    return slots_[rec.id].generation == generation;
  }

  void Update(float scaledDt, float realDt) {
    if (depth_ > 0) {
      Log::Warning("Tweens::Update called from inside a tween callback; ignored");
      return;
    }
    scaledDt = scaledDt > 0 ? scaledDt : 0;
    realDt = realDt > 0 ? realDt : 0;
    Scope scope(*this);
    // Tweens created by callbacks land in pending_ and begin next frame.
    const std::size_t count = records_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Record& rec = records_[i];
      if (rec.state == State::Dead) continue;
      if (HasCheck(rec) && !Alive(rec)) {
        if (rec.state != State::Dead) MarkDead(rec);
        continue;
      }
      if (rec.state != State::Running) continue;
      Advance(rec, rec.realTime ? realDt : scaledDt);
    }
  }

  static bool HasCheck(const Record& rec) { return rec.checked || rec.aliveTarget; }
  // The check's node stays where it is while it runs: a map's nodes never move, and it is only
  // erased when the record is released.
  bool Alive(const Record& rec) {
    if (rec.checked) return checks_.find(rec.id)->second();
    return !rec.aliveTarget || rec.aliveTarget.alive();
  }

  // Replaces the tween's liveness check (none: `check` is empty and `target` null).
  void SetCheck(Record& rec, std::function<bool()> check, LifeToken target) {
    const bool checked = static_cast<bool>(check);
    if (checked)
      checks_[rec.id] = std::move(check);
    else if (rec.checked)
      checks_.erase(rec.id);
    rec.checked = checked;
    rec.aliveTarget = std::move(target);
  }

  // Liveness check for handle calls; drops the tween when its target has gone.
  bool CheckAlive(Record& rec, std::uint32_t generation) {
    if (!HasCheck(rec)) return true;
    bool ok = Alive(rec);
    if (!Valid(rec, generation)) return false;
    if (!ok) MarkDead(rec);
    return ok;
  }

  bool IsActive(std::uint32_t id, std::uint32_t generation) {
    Record* rec = Find(id, generation);
    if (!rec || rec->state != State::Running) return false;
    Scope scope(*this);
    return CheckAlive(*rec, generation) && rec->state == State::Running;
  }

  void Kill(std::uint32_t id, std::uint32_t generation, bool complete) {
    Record* rec = Find(id, generation);
    if (!rec) return;
    Scope scope(*this);
    // A kept finished tween has already reached its end and run its handler.
    if (!complete || rec->state != State::Running) {
      MarkDead(*rec);
      return;
    }
    if (!CheckAlive(*rec, generation)) return;
    if (!rec->begun) {
      Begin(*rec);
      if (!Valid(*rec, generation)) return;
    }
    // An endless tween completes at the end of the loop it is in.
    if (rec->loops > 0) rec->loopIndex = rec->loops - 1;
    rec->loopTime = rec->duration;
    Apply(*rec);
    if (!Valid(*rec, generation)) return;
    SmallFunction<void()> handler = std::move(rec->onComplete);
    MarkDead(*rec);
    if (handler) handler();
  }

  void Restart(std::uint32_t id, std::uint32_t generation) {
    Record* rec = Find(id, generation);
    if (!rec) return;
    Scope scope(*this);
    if (!CheckAlive(*rec, generation)) return;
    rec->state = State::Running;
    rec->loopIndex = 0;
    rec->loopTime = rec->delay > 0 ? -rec->delay : 0;
    if (rec->begun) Apply(*rec);
  }

  void KillAll() {
    Scope scope(*this);
    for (auto& rec : records_)
      if (rec.state != State::Dead) MarkDead(rec);
    for (auto& rec : pending_)
      if (rec.state != State::Dead) MarkDead(rec);
  }

  int ActiveCount() const {
    int n = 0;
    for (const auto& rec : records_) n += rec.state == State::Running;
    for (const auto& rec : pending_) n += rec.state == State::Running;
    return n;
  }

  static float Sanitize(float seconds, const char* what) {
    if (seconds >= 0) return seconds;
    Log::Warning(std::string("tween ") + what + " must be zero or more, got " +
                 std::to_string(seconds) + "; using 0");
    return 0;
  }

 private:
  Record& At(std::uint32_t index) {
    return index < records_.size() ? records_[index] : pending_[index - records_.size()];
  }

  // Always called inside a Scope: the record is freed when the outermost Scope closes.
  void MarkDead(Record& rec) {
    rec.state = State::Dead;
    Slot& slot = slots_[rec.id];
    ++slot.generation;
    toRelease_.push_back(slot.index);
  }

  // Drops a dead record's callbacks and makes it reusable. The callbacks are destroyed last,
  // after the record is no longer touched: their captures' destructors may call back in.
  void Release(std::uint32_t index) {
    Record& rec = records_[index];
    Tweens::Access access = std::move(rec.access);
    LifeToken aliveTarget = std::move(rec.aliveTarget);
    SmallFunction<void()> onComplete = std::move(rec.onComplete);
    std::function<bool()> check;
    if (rec.checked) {
      auto node = checks_.extract(rec.id);
      check = std::move(node.mapped());
      rec.checked = false;
    }
    freeIds_.push_back(rec.id);
    ++tombstones_;
  }

  // Runs when the outermost Scope closes, when no callback is running any more. The depth is
  // raised meanwhile so that destructors run by Release follow the same rules as callbacks.
  void Settle() {
    ++depth_;
    while (!pending_.empty() || !toRelease_.empty()) {
      for (auto& rec : pending_) records_.push_back(std::move(rec));
      pending_.clear();
      releasing_.swap(toRelease_);
      for (std::uint32_t index : releasing_) Release(index);
      releasing_.clear();
    }
    --depth_;
    if (tombstones_ > 32 && tombstones_ * 2 > records_.size()) Compact();
  }

  // Moves only data: released records hold no callbacks, so no user code runs in here.
  void Compact() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < records_.size(); ++i) {
      if (records_[i].state == State::Dead) continue;
      if (kept != i) records_[kept] = std::move(records_[i]);
      slots_[records_[kept].id].index = static_cast<std::uint32_t>(kept);
      ++kept;
    }
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(kept), records_.end());
    tombstones_ = 0;
    // A burst of tweens (a crowd appearing at once) leaves room for all of them behind; give
    // it back once the burst is over, with the slots and lists it grew.
    if (records_.capacity() > 4 * records_.size() + 256) records_.shrink_to_fit();
    if (slots_.size() > 4 * records_.size() + 256) DropUnusedSlots();
  }

  // Gives back the slots past the highest one in use (nothing is pending or being released).
  void DropUnusedSlots() {
    std::uint32_t top = 0;
    for (const Record& rec : records_) top = std::max(top, rec.id + 1);
    for (std::size_t id = top; id < slots_.size(); ++id)
      freshGeneration_ = std::max(freshGeneration_, slots_[id].generation);
    slots_.resize(top);
    slots_.shrink_to_fit();
    std::erase_if(freeIds_, [top](std::uint32_t id) { return id >= top; });
    freeIds_.shrink_to_fit();
    toRelease_.shrink_to_fit();
    releasing_.shrink_to_fit();
  }

  // A tween with a given start has an access that reads nothing.
  void Begin(Record& rec) {
    rec.begun = true;
    rec.access(rec.start.data(), true);
    if (rec.relative)
      for (int c = 0; c < rec.size; ++c) rec.end[c] += rec.start[c];
  }

  void Advance(Record& rec, float dt) {
    if (rec.loopTime < 0) {
      if (dt < -rec.loopTime) {
        rec.loopTime += dt;
        return;
      }
      dt += rec.loopTime;
      rec.loopTime = 0;
    }
    const std::uint32_t generation = slots_[rec.id].generation;
    if (!rec.begun) {
      Begin(rec);
      if (!Valid(rec, generation) || rec.state != State::Running) return;
    }
    rec.loopTime += dt;
    bool finished = Step(rec);
    Apply(rec);
    if (finished && Valid(rec, generation) && rec.state == State::Running) Finish(rec, generation);
  }

  // Moves whole loops out of loopTime; true once the last loop has run out.
  static bool Step(Record& rec) {
    if (rec.duration <= 0) {
      if (rec.loops > 0) rec.loopIndex = rec.loops - 1;
      rec.loopTime = rec.duration;
      return true;
    }
    if (rec.loopTime < rec.duration) return false;
    // Cap only matters for absurdly short loops; it keeps the conversion defined.
    double whole = std::min(std::floor(double(rec.loopTime) / rec.duration), 1e9);
    if (rec.loops > 0 && double(rec.loopIndex) + whole >= rec.loops) {
      rec.loopIndex = rec.loops - 1;
      rec.loopTime = rec.duration;
      return true;
    }
    rec.loopIndex += static_cast<std::int64_t>(whole);
    // Endless back-and-forth only needs the parity; keeps the counter small.
    if (rec.loops < 0 && rec.loopType != LoopType::Incremental) rec.loopIndex &= 1;
    rec.loopTime = std::clamp(float(rec.loopTime - whole * rec.duration), 0.0f, rec.duration);
    return false;
  }

  static void Sample(const Record& rec, float* out) {
    const float time = std::max(rec.loopTime, 0.0f);  // waiting out a delay: at the start
    float t = rec.duration > 0 ? time / rec.duration : 1;
    bool backwards = rec.loopType == LoopType::Yoyo && (rec.loopIndex & 1) != 0;
    float e = Evaluate(rec.ease, backwards ? 1 - t : t);
    if (rec.loopType == LoopType::Incremental) {
      float k = float(rec.loopIndex) + e;
      for (int c = 0; c < rec.size; ++c) out[c] = rec.start[c] + (rec.end[c] - rec.start[c]) * k;
    } else {
      // This form gives the exact end at e = 1 and the exact start at e = 0.
      for (int c = 0; c < rec.size; ++c) out[c] = rec.start[c] * (1 - e) + rec.end[c] * e;
    }
  }

  static void Apply(Record& rec) {
    float out[4];
    Sample(rec, out);
    rec.access(out, false);
  }

  void Finish(Record& rec, std::uint32_t generation) {
    SmallFunction<void()> handler = std::move(rec.onComplete);
    if (rec.autoKill) {
      MarkDead(rec);
    } else {
      rec.state = State::Parked;
    }
    if (!handler) return;
    handler();
    // A kept tween keeps its handler for the next replay unless it was given a new one.
    if (Valid(rec, generation) && !rec.onComplete) rec.onComplete = std::move(handler);
  }

  std::vector<Record> records_;
  std::deque<Record> pending_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeIds_;
  std::vector<std::uint32_t> toRelease_;
  std::vector<std::uint32_t> releasing_;
  std::unordered_map<std::uint32_t, std::function<bool()>> checks_;  // by slot id, rarely used
  std::size_t tombstones_ = 0;
  std::uint32_t freshGeneration_ = 1;  // the first generation of a slot made anew
  int depth_ = 0;
};

// ---- Tweens ----

namespace {
// The managers that exist, by serial number (few: one an engine). Handles find theirs here.
struct CoreEntry {
  std::uint32_t serial;
  std::weak_ptr<TweenCore> core;
};
std::vector<CoreEntry>& Cores() {
  static auto* cores = new std::vector<CoreEntry>;  // never destroyed: handles outlive statics
  return *cores;
}
std::uint32_t nextSerial = 0;

std::shared_ptr<TweenCore> LockCore(std::uint32_t serial) {
  if (serial == 0) return nullptr;
  for (const CoreEntry& e : Cores())
    if (e.serial == serial) return e.core.lock();
  return nullptr;
}
}  // namespace

Tweens::Tweens() : core_(std::make_shared<TweenCore>()), serial_(++nextSerial) {
  Cores().push_back({serial_, core_});
}
namespace {
Tweens* gCurrent = nullptr;
}

void Tweens::Use(Tweens* tweens) { gCurrent = tweens; }

Tweens& Tweens::Current() {
  assert(gCurrent && "no engine is running");
  return *gCurrent;
}

Tweens::~Tweens() {
  std::erase_if(Cores(), [this](const CoreEntry& e) { return e.serial == serial_; });
}

TweenHandle Tweens::Create(int size, const Floats* start, const Floats& end, float duration,
                           Access access) {
  return core_->Create(serial_, size, start, end, duration, std::move(access));
}

void Tweens::Update(float scaledDt, float realDt) { core_->Update(scaledDt, realDt); }
void Tweens::KillAll() { core_->KillAll(); }
int Tweens::ActiveCount() const { return core_->ActiveCount(); }

// ---- TweenHandle ----
// Each call holds the core alive for its own duration, so a callback that destroys the manager
// cannot pull the storage out from under it.

namespace {
template <class F>
TweenHandle Edit(const TweenHandle& self, std::uint32_t serial, std::uint32_t id,
                 std::uint32_t generation, F&& edit) {
  if (auto core = LockCore(serial))
    if (auto* rec = core->Find(id, generation)) edit(*rec);
  return self;
}
}  // namespace

TweenHandle TweenHandle::SetDelay(float seconds) const {
  return Edit(*this, core_, id_, generation_, [&](TweenCore::Record& rec) {
    rec.delay = TweenCore::Sanitize(seconds, "delay");
    if (!rec.begun) rec.loopTime = rec.delay > 0 ? -rec.delay : 0;
  });
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
  return Edit(*this, core_, id_, generation_, [&](TweenCore::Record& rec) { rec.ease = ease; });
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
  return Edit(*this, core_, id_, generation_, [&](TweenCore::Record& rec) {
    rec.loops = count < 0 ? -1 : std::max(count, 1);
    rec.loopType = type;
  });
}

TweenHandle TweenHandle::SetUpdate(bool realTime) const {
  return Edit(*this, core_, id_, generation_,
              [&](TweenCore::Record& rec) { rec.realTime = realTime; });
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
  return Edit(*this, core_, id_, generation_, [&](TweenCore::Record& rec) {
    if (!rec.begun) rec.relative = relative;
  });
}

TweenHandle TweenHandle::OnComplete(SmallFunction<void()> handler) const {
  return Edit(*this, core_, id_, generation_,
              [&](TweenCore::Record& rec) { rec.onComplete = std::move(handler); });
}

TweenHandle TweenHandle::SetAlive(std::function<bool()> alive) const {
  if (auto core = LockCore(core_))
    if (auto* rec = core->Find(id_, generation_)) core->SetCheck(*rec, std::move(alive), nullptr);
  return *this;
}

TweenHandle TweenHandle::SetAlive(LifeToken target) const {
  if (auto core = LockCore(core_))
    if (auto* rec = core->Find(id_, generation_)) core->SetCheck(*rec, nullptr, std::move(target));
  return *this;
}

TweenHandle TweenHandle::SetAutoKill(bool autoKill) const {
  return Edit(*this, core_, id_, generation_,
              [&](TweenCore::Record& rec) { rec.autoKill = autoKill; });
}

bool TweenHandle::IsActive() const {
  auto core = LockCore(core_);
  return core && core->IsActive(id_, generation_);
}

void TweenHandle::Kill(bool complete) const {
  if (auto core = LockCore(core_)) core->Kill(id_, generation_, complete);
}

void TweenHandle::Restart() const {
  if (auto core = LockCore(core_)) core->Restart(id_, generation_);
}

}  // namespace engine
