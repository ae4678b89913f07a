/*
 * Spawns a row of testElementCount elements to the right of the holder. The offset is kept between
 * calls: with distance 1, three elements land at 0, 1 and 2, and the next call starts at 3.
 */
#include "game/simulation/ElementGenerator.h"

#include "engine/core/object.h"
#include "game/Holder.h"
#include "game/simulation/ManElement.h"
#include "game/simulation/TEST.h"

void ElementGenerator::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
}

void ElementGenerator::Action() {
  if (!TEST::i || !ManElement::i || !holder || !holder->tr) return;
  for (int k = 0; k < TEST::i->testElementCount; ++k) {
    engine::Vec3 p = holder->tr->position();
    ManElement::i->SpawnElement(elementPrefab, {p.x + nextDistance, p.y});
    nextDistance += distance;
  }
}
