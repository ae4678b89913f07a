#pragma once
// The elements of one kind in the order they joined it. A conversion takes one element out of a
// crowd of thousands many times a frame, so a removal leaves a hole instead of moving every later
// entry; iteration skips holes, and the holes are closed (order kept) once they are many. Each
// element notes its own place, so a removal needs no search.
//
// Places, as `operator[]` and the nearest search count them, include the holes: a place stays
// valid until the next removal or addition.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/core/end_count.h"
#include "engine/core/fwd.h"
#include "engine/core/prefetch.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

class Element;

class ElementList {
 public:
  using Entry = engine::Ref<Element>;

 private:
  // An entry with its element and the element's transform as they were when it was added, so
  // that the walks over every place (the index build, the closing of holes) need not go through
  // the entry's life block and the element to reach them. Valid while the element exists.
  struct Slot {
    Entry entry;
    Element* element = nullptr;
    const engine::Transform* transform = nullptr;
  };

 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = const Entry*;
    using reference = const Entry&;

    const_iterator() = default;
    reference operator*() const { return at_->entry; }
    pointer operator->() const { return &at_->entry; }
    const_iterator& operator++() {
      ++at_;
      SkipHoles();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.at_ == b.at_;
    }

   private:
    friend class ElementList;
    const_iterator(const Slot* at, const Slot* end) : at_(at), end_(end) { SkipHoles(); }
    void SkipHoles() {
      while (at_ != end_ && IsHole(at_->entry)) ++at_;
    }
    const Slot* at_ = nullptr;
    const Slot* end_ = nullptr;
  };

  ElementList() = default;
  ~ElementList();
  ElementList(const ElementList&) = delete;
  ElementList& operator=(const ElementList&) = delete;

  // Entries, holes not counted. An entry whose element was destroyed without leaving the list
  // (a discarded scene) still counts, as it is still listed.
  std::size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }
  // The first entry; the list must not be empty.
  const Entry& front() const { return *begin(); }

  const_iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
  const_iterator end() const {
    return {slots_.data() + slots_.size(), slots_.data() + slots_.size()};
  }

  // Places, holes included, and the entry at one (an empty Ref at a hole).
  std::size_t places() const { return slots_.size(); }
  const Entry& operator[](std::size_t place) const { return slots_[place].entry; }
  // The transform of the element at a place; null at a hole or when the element is gone. While
  // no element has ended since the list last looked, it reads the list alone, not the element's
  // life.
  const engine::Transform* TransformAt(std::size_t place) const {
#ifdef NDEBUG
    if (goneAt_ == engine::EndCount<Element>::Now() && !anyGone_) return slots_[place].transform;
#endif
    return TransformAtAfterAnEnd(place);  // in a debug build always: it checks the kept one
  }
  // Starts fetching that transform's place: a walk over every place reads transforms spread
  // over memory.
  void PrefetchTransformAt(std::size_t place) const {
    if (place < slots_.size())
      if (const engine::Transform* t = slots_[place].transform) t->PrefetchPosition();
  }
  // Starts fetching the entry at a place (nothing past the end), and then, once it is at hand,
  // the count that a copy of it writes: a search reads one entry far from the last.
  void PrefetchEntry(std::size_t place) const {
    if (place < slots_.size()) engine::Prefetch(&slots_[place]);
  }
  void PrefetchEntryCount(std::size_t place) const {
    if (place < slots_.size()) slots_[place].entry.PrefetchCount();
  }

  // Appends the element. An element listed twice (here or in another list) makes removals from
  // that list search for the first entry, as its note names the newest place only.
  void Add(Element& element);
  // Takes the element's first entry out; false when it is not listed. The entry's hold on the
  // element is kept by the element until it is listed again (a conversion goes from one list
  // straight into another), so that neither step touches the element's life block.
  bool Remove(Element& element);
  void Clear();

 private:
  // Holes are entries that name nothing at all; a destroyed element's entry still names it.
  static bool IsHole(const Entry& e) { return e == Entry{}; }
  void Compact();
  bool AnyGone() const;
  const engine::Transform* TransformAtAfterAnEnd(std::size_t place) const;

  std::vector<Slot> slots_;
  std::size_t live_ = 0;
  // Set when some entry is not the place its element notes: removals then search.
  bool search_ = false;
  // Whether an entry names a gone element, as found when engine::EndCount<Element> was goneAt_.
  mutable bool anyGone_ = false;
  mutable std::uint64_t goneAt_ = 0;
};
