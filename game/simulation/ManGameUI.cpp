#include "game/simulation/ManGameUI.h"

#include "engine/ui/graphic.h"
#include "game/collections/TopUI.h"
#include "game/presentation/Anim.h"
#include "game/simulation/ElementType.h"

void ManGameUI::GameStart() {
  if (TopUI::i && TopUI::i->topAnim) TopUI::i->topAnim->AnimStart();
  if (winPanelAnim) winPanelAnim->AnimEnd();
}

void ManGameUI::GameOver(engine::Ref<ElementType> winType) {
  // The top bar stays: its counts show how the round ended while the panel is up.
  if (winPanelAnim) winPanelAnim->AnimStart();
  bool winner = static_cast<bool>(winType);
  if (drawIconObj) drawIconObj->SetActive(!winner);
  if (winIconObj) winIconObj->SetActive(winner);
  if (winTitleObj) winTitleObj->SetActive(winner);
  if (drawTitleObj) drawTitleObj->SetActive(!winner);
  if (winIconImg) winIconImg->sprite = (winner ? winType->typeSprite : noWinSprite);
}
