/*
 * Fills in and times the card. Start pauses the game, writes the texts, runs the countdown bar
 * down and starts CloseLater; the timer and the button both end in Close, where closing_ lets only
 * the first through. TextUpdate reads the stored totals and the LastRoundRecord on the surviving
 * object, and runs again on each language change.
 */
#include "game/store/IntermissionCard.h"

#include "engine/ui/ui_tweens.h"
#include "game/Holder.h"
#include "game/diagnostics/L.h"
#include "game/localisation/ManTranslate.h"
#include "game/presentation/Anim.h"
#include "game/settings/Pref.h"
#include "game/settings/PrefKeys.h"
#include "game/simulation/ManTime.h"
#include "game/store/Immortal.h"
#include "game/store/LastRoundRecord.h"

void IntermissionCard::OnEdit() {
  if (!holder) holder = object().GetComponent<Holder>();
  if (!closeButton) closeButton = object().GetComponent<engine::Button>();
}

void IntermissionCard::Start() {
  L::O();
  if (ManTime::i) ManTime::i->Stop();
  if (closeButton) closeButton->onClick.Subscribe(*this, [this] { Close(); });
  TextUpdate();
  if (ManTranslate::i) ManTranslate::i->onChangeLanguage.Subscribe(*this, [this] { TextUpdate(); });
  if (countdownBar) {
    // The bar starts at full width and its right anchor moves to 0 in showSeconds, the same time
    // CloseLater waits.
    countdownBar->anchorMax.x = 1;
    engine::TweenAnchorMax(*countdownBar, {0, countdownBar->anchorMax.y}, showSeconds)
        .SetEase(engine::Ease::Linear)
        .SetUpdate(true);
  }
  StartTask(CloseLater());
}

void IntermissionCard::Close() {
  if (closing_) return;
  closing_ = true;
  if (holder && holder->anim) holder->anim->AnimEnd();
}

void IntermissionCard::TextUpdate() {
  auto total = [](PrefKeys::Key key) { return std::to_string(Pref::GetInt(PrefKeys::Name(key))); };
  if (simulationsValue) simulationsValue->text = total(PrefKeys::Key::sim);
  if (rockWinsValue) rockWinsValue->text = total(PrefKeys::Key::totalRockWin);
  if (paperWinsValue) paperWinsValue->text = total(PrefKeys::Key::totalPaperWin);
  if (scissorsWinsValue) scissorsWinsValue->text = total(PrefKeys::Key::totalScissorsWin);

  // With no surviving object, or no record on it, the last-round part is hidden as if no round had
  // ended.
  LastRoundRecord* record =
      Immortal::i ? Immortal::i->object().GetComponent<LastRoundRecord>() : nullptr;
  bool ended = record && record->ended;
  if (lastRoundObj) lastRoundObj->SetActive(ended);
  if (!ended) return;
  ElementType* winner = record->winner.get();
  if (lastRoundImg) lastRoundImg->sprite = winner ? winner->typeSprite : drawSprite;
  if (!lastRoundName) return;
  // The kinds' names are in our own table, the draw word in the game's word table.
  std::string name = winner ? winner->name : drawWord;
  if (ManTranslate::i)
    name = winner ? ManTranslate::i->TranslateExtra(name) : ManTranslate::i->Translate(name);
  lastRoundName->text = std::move(name);
}

engine::Task IntermissionCard::CloseLater() {
  // Real time is needed here: the pause made in Start puts the time scale at 0, so a wait in
  // scaled time would not end.
  co_await engine::WaitRealSeconds(showSeconds);
  Close();
}
