/*
 * Starts rounds: GameStart resets the time scale, raises the round number, stops what earlier
 * rounds left running, tells the panel and the subscribers, then clears the arena and has
 * ManElement spawn a new one. ManWin calls it again once the delay after a round is over.
 */
#include "game/simulation/ManGame.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/diagnostics/L.h"
#include "game/settings/ManStatistics.h"
#include "game/simulation/Cam.h"
#include "game/simulation/ManElement.h"
#include "game/simulation/ManGameUI.h"
#include "game/simulation/ManWin.h"

void ManGame::GameStart() {
  engine::Time::SetTimeScale(1);
  ++round;
  // Win ends a round only while this is set, and clears it, so it must be true before the new win
  // check runs.
  roundInPlay = true;
  roundStartTime = engine::Time::time();
  if (ManWin::i) ManWin::i->SupersedeEarlierRounds();
  if (ManGameUI::i) ManGameUI::i->GameStart();
  onGameStart.Invoke();
  if (ManStatistics::i) ManStatistics::i->TextUpdate();
  if (!ManElement::i) return;
  ManElement::i->DestroyAllTypeElements();
  ManElement::i->StartGenerateElementsCoroutine();
}

bool ManGame::CheckPositionOnScreenEdge(engine::Transform& transform) {
  if (!Cam::i || !Cam::i->cam || !ManElement::i) return false;
  engine::Vec3 v = Cam::i->cam->WorldToViewportPoint(transform.position());
  float edge = ManElement::i->generationOffcet * 1.1f;
  float low = 1.1f - edge;
  return v.x > edge || v.x < low || v.y > edge || v.y < low;
}

void ManGame::GameRestart() { L::O(); }
