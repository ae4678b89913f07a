#include "game/simulation/ElementList.h"

#include <cassert>

#include "engine/core/object.h"
#include "engine/core/prefetch.h"
#include "game/simulation/Element.h"

namespace {
// Holes are closed once they are at least this many and make up a quarter of the places: each
// closing moves every entry once, after at least a quarter as many removals.
constexpr std::size_t kMinHoles = 16;
}  // namespace

// An element's note (listedIn_, listedAt_) always names an entry that holds it: every change of
// an entry's place or of the element's list goes through here.

ElementList::~ElementList() { Clear(); }

void ElementList::Add(Element& element) {
  // The element's entry in the list it noted stays listed but is no longer noted.
  if (element.listedIn_) element.listedIn_->search_ = true;
  element.listedIn_ = this;
  element.listedAt_ = static_cast<std::uint32_t>(slots_.size());
  // The hold an earlier list gave back names this element: taken over as it is.
  Entry entry = element.listHold_ == Entry{} ? Entry(element) : std::move(element.listHold_);
  slots_.push_back(Slot{std::move(entry), &element, &element.transform()});
  ++live_;
}

bool ElementList::Remove(Element& element) {
  std::size_t place = slots_.size();
  if (search_) {
    for (std::size_t k = 0; k < slots_.size(); ++k)
      if (slots_[k].entry == &element) {
        place = k;
        break;
      }
  } else if (element.listedIn_ == this) {
    // Every entry here is its element's noted place, so this is the element's only entry.
    place = element.listedAt_;
  }
  if (place == slots_.size()) return false;
  Slot& slot = slots_[place];
  assert(slot.entry == &element && slot.element == &element);
  element.listHold_ = std::move(slot.entry);
  slot.element = nullptr;
  slot.transform = nullptr;
  --live_;
  if (element.listedIn_ == this && element.listedAt_ == place) element.listedIn_ = nullptr;
  if (live_ == 0) {  // no entry at all, so none of a gone element
    slots_.clear();
    search_ = false;
    anyGone_ = false;
  } else {
    std::size_t holes = slots_.size() - live_;
    if (holes >= kMinHoles && holes * 4 >= slots_.size()) Compact();
  }
  return true;
}

bool ElementList::AnyGone() const {
  // Entries are added for live elements only, so only an element's end can make one gone.
  if (goneAt_ != engine::EndCount<Element>::Now()) {
    goneAt_ = engine::EndCount<Element>::Now();
    anyGone_ = false;
    for (const Slot& s : slots_)
      if (!IsHole(s.entry) && !s.entry) {
        anyGone_ = true;
        break;
      }
  }
  return anyGone_;
}

const engine::Transform* ElementList::TransformAtAfterAnEnd(std::size_t place) const {
  const Slot& s = slots_[place];
  if (!AnyGone()) {
    assert(s.transform == (s.entry ? &s.entry->transform() : nullptr));
    return s.transform;
  }
  return s.entry ? &s.entry->transform() : nullptr;
}

void ElementList::Clear() {
  for (const Slot& s : slots_)
    if (Element* element = s.entry.get(); element && element->listedIn_ == this)
      element->listedIn_ = nullptr;
  slots_.clear();
  live_ = 0;
  search_ = false;
  anyGone_ = false;
}

void ElementList::Compact() {
  // A gone element's slot still names it: its note is not read then.
  const bool anyGone = AnyGone();
  // Each moved entry's element notes its new place; the elements are spread over memory.
  constexpr std::size_t kAhead = 32;
  std::size_t to = 0;
  for (std::size_t from = 0; from < slots_.size(); ++from) {
    if (from + kAhead < slots_.size() && !anyGone)
      if (Element* ahead = slots_[from + kAhead].element)
        engine::PrefetchForWrite(&ahead->listedIn_);
    Slot& s = slots_[from];
    if (IsHole(s.entry)) continue;
    if (to != from) {
      Element* element = anyGone ? s.entry.get() : s.element;
      if (element && element->listedIn_ == this && element->listedAt_ == from)
        element->listedAt_ = static_cast<std::uint32_t>(to);
      slots_[to] = std::move(s);
    }
    ++to;
  }
  slots_.resize(to);
}
