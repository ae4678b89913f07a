/*
 * Copies the stored counters into labels and shows or hides the four label objects together.
 * OnCreate must run before TextUpdate, as it fills in the key strings that the reads use. Nothing
 * here counts or stores, and showing the block does not refresh it: the texts change only through
 * TextUpdate.
 */
#include "game/settings/ManStatistics.h"

#include "engine/ui/graphic.h"
#include "game/settings/Pref.h"
#include "game/simulation/ManGame.h"

void ManStatistics::OnCreate() {
  i = this;
  totalSimulation = PrefKeys::Name(PrefKeys::Key::sim);
  totalRock = PrefKeys::Name(PrefKeys::Key::totalRockWin);
  totalPaper = PrefKeys::Name(PrefKeys::Key::totalPaperWin);
  totalScissors = PrefKeys::Name(PrefKeys::Key::totalScissorsWin);
}

// Only a stored 1 shows the block; an absent key reads as 0 and hides it.
void ManStatistics::Start() { Show(Pref::GetInt(PrefKeys::Name(prefKey)) == 1); }

void ManStatistics::Set(bool isOn) { Show(isOn); }

void ManStatistics::Show(bool show) {
  for (auto* obj : {&simulationAndRoundObj, &rockTextObj, &paperTextObj, &scissorsTextObj})
    if (*obj) (*obj)->SetActive(show);
}

void ManStatistics::TextUpdate() {
  int round = ManGame::i ? ManGame::i->round : 0;
  if (simulationAndRoundText) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + temporary.
    std::string text = "#";
    // With 12 stored simulations in round 3 the label reads "#12 (3)".
    text += std::to_string(Pref::GetInt(totalSimulation));
    text += " (";
    text += std::to_string(round);
    text += ')';
    simulationAndRoundText->text = text;
  }
  if (rockTextValue) rockTextValue->text = std::to_string(Pref::GetInt(totalRock));
  if (paperTextValue) paperTextValue->text = std::to_string(Pref::GetInt(totalPaper));
  if (scissorsTextValue) scissorsTextValue->text = std::to_string(Pref::GetInt(totalScissors));
}
