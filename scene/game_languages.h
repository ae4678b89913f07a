#pragma once
// The game scene's languages: the language manager, the language button and the hold-to-clear
// statistics control in the options, and the pass that makes the scene's labels follow the
// language.
#include "engine/core/scene.h"

namespace scene {

// Run after the rest of the scene is built: the pass binds every label whose text is a key of
// one of the two word tables. Labels created later from templates bind themselves with
// TranslateLabel (game/localisation/TextTranslate.h).
void BuildLanguages(engine::Scene& s);

}  // namespace scene
