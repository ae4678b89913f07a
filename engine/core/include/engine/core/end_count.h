#pragma once
// How many objects of a type have ended so far, for loops over a crowd that hold references to
// them: while the count stays the same, a reference that named a live object still does, so a
// loop need not ask each far-away object whether it still exists.
//
//   ~Element() override { engine::EndCount<Element>::Note(); }
//   if (moveCheck_.Exists(moveElement)) Move();  // engine::ExistenceCheck<Element> moveCheck_
#include <cassert>
#include <cstdint>

#include "engine/core/ref.h"

namespace engine {

template <class T>
class EndCount {
 public:
  static void Note() { ++count_; }
  static std::uint64_t Now() { return count_; }

 private:
  static inline std::uint64_t count_ = 0;
};

// A reference's last answer to "does it exist", kept while no object of type T ends.
template <class T>
class ExistenceCheck {
 public:
  bool Exists(const Ref<T>& ref) {
    // The same reference as at the last check, which found its object, and none has ended
    // since: it still exists, and its (far away) object need not be read.
    if (checkedAt_ == EndCount<T>::Now() && checked_ && ref.slot() == checked_) {
      assert(ref);
      return true;
    }
    checkedAt_ = EndCount<T>::Now();
    checked_ = ref ? ref.slot() : nullptr;
    return checked_ != nullptr;
  }

 private:
  // The slot of the reference last found to exist (null when it did not). Not held: it is
  // compared only while no T has ended, and a slot is let go only after its thing has ended, so
  // until then it names that thing and no other.
  const detail::Life* checked_ = nullptr;
  std::uint64_t checkedAt_ = 0;
};

}  // namespace engine
