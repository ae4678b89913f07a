#pragma once
// A label that follows the language. It keeps the English text it had when it started (the key
// of the word table) and shows its translation, again at every change of the language: at once,
// or with `anim` by erasing the old text from its end and typing the new one, each over
// animationDuration seconds of game time. An animated label whose object is switched off when
// the language changes keeps its text until a later change finds it on.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"
#include "engine/ui/fwd.h"

class Holder;

class TextTranslate : public engine::Component {
 public:
  engine::Ref<Holder> holder;
  engine::Ref<engine::Text> textField;
  bool anim = false;
  std::string originalString;
  float animationDuration = 1;
  // Look the key up in our own second table (TranslationExtra) instead of the word table.
  bool extraTable = false;

  void OnEdit() override;
  void Start() override;

  void Action();
  engine::Task AnimateText(std::string newText);
};

// Makes a label follow the language: adds a TextTranslate (and the Holder it reads) to the
// label's object, bound to our own table when that has the label's text as a key, else to the
// word table. Call it while building a scene or a template, before the label starts; the label's
// text then is its key.
TextTranslate& TranslateLabel(engine::Text& label, bool anim = false);
