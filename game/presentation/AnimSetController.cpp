/*
 * Gathers the animation sets on its own object at edit time, then starts them on an interface
 * object given by the caller. Each Play only starts a tween and returns, so the sets overlap and
 * their own delays space them out.
 */
#include "game/presentation/AnimSetController.h"

#include "engine/core/object.h"
#include "game/presentation/AnimSetMove.h"
#include "game/presentation/AnimSetRotate.h"
#include "game/presentation/AnimSetScale.h"

namespace {

template <class T>
void Rebuild(std::vector<engine::Ref<T>>& list, engine::Object& o) {
  // Cleared first, so that a repeated edit does not list a set twice.
  list.clear();
  for (T* set : o.GetComponents<T>()) list.emplace_back(set);
}

}  // namespace

void AnimSetController::OnEdit() {
  Rebuild(moveAnimList, object());
  Rebuild(scaleAnimList, object());
  Rebuild(rotateAnimList, object());
}

void AnimSetController::PlayAnimations(engine::RectTransform& objRt, engine::Vec2 targetV2) {
  for (auto& set : moveAnimList)
    if (set) set->Play(objRt, targetV2);
  for (auto& set : scaleAnimList)
    if (set) set->Play(objRt, targetV2);
  for (auto& set : rotateAnimList)
    if (set) set->Play(objRt, targetV2);
}
