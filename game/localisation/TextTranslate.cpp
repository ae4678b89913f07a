/*
 * Start records the label's text as its key and runs Action, which runs again at each language
 * change. Action fetches the translation and either writes it at once or hands it to AnimateText,
 * a task that erases the old text over some frames and then types the new one.
 */
#include "game/localisation/TextTranslate.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/text_raster.h"
#include "engine/ui/graphic.h"
#include "game/Holder.h"
#include "game/localisation/ManTranslate.h"
#include "game/localisation/TranslationExtra.h"

namespace {

// Lengths and cuts in 16-bit text units: a code point beyond the first plane counts two. A cut
// through the middle of such a pair leaves the pair out rather than show half a character.
int Units(const std::u32string& s) {
  int n = 0;
  for (char32_t c : s) n += c > 0xFFFF ? 2 : 1;
  return n;
}

std::string FirstUnits(const std::u32string& s, int units) {
  std::string out;
  for (char32_t c : s) {
    // A pair costs two units: with one left the count drops to -1 and the loop ends before the
    // pair is appended.
    units -= c > 0xFFFF ? 2 : 1;
    if (units < 0) break;
    engine::AppendUtf8(out, c);
  }
  return out;
}

int CeilUnits(float fraction, int length) {
  return static_cast<int>(std::ceil(fraction * static_cast<float>(length)));
}

}  // namespace

void TextTranslate::OnEdit() {
  if (!textField) textField = object().GetComponent<engine::Text>();
  if (!holder) holder = object().GetComponent<Holder>();
}

void TextTranslate::Start() {
  if (!textField) return;
  // Taken before Action overwrites the text; later translations start from this key, not from the
  // text shown.
  originalString = textField->text;
  Action();
  if (ManTranslate::i) ManTranslate::i->onChangeLanguage.Subscribe(*this, [this] { Action(); });
}

void TextTranslate::Action() {
  if (!ManTranslate::i || !textField) return;
  std::string newText = extraTable ? ManTranslate::i->TranslateExtra(originalString)
                                   : ManTranslate::i->Translate(originalString);
  if (!anim) {
    textField->text = std::move(newText);
    return;
  }
  if (!holder || !holder->obj) return;
  if (holder->obj->activeInHierarchy()) StartTask(AnimateText(std::move(newText)));
}

engine::Task TextTranslate::AnimateText(std::string newText) {
  const float d = animationDuration;
  // A copy, because the label's text is overwritten each frame while the cuts still need the
  // whole.
  const std::string oldText = textField ? textField->text : std::string();
  const std::u32string oldPoints = engine::DecodeUtf8(oldText);
  const std::u32string newPoints = engine::DecodeUtf8(newText);
  const int oldLength = Units(oldPoints), newLength = Units(newPoints);
  float t = 0;
  // With d = 1, t = 0.25 and 10 old units, ceil(0.75 * 10) leaves 8. A duration of 0 skips both
  // loops, so nothing divides by it.
  while (t < d) {
    // The label may be gone after a frame's wait, so it is checked before each use.
    if (!textField) co_return;
    textField->text = FirstUnits(oldPoints, CeilUnits(1 - t / d, oldLength));
    textField->fitSample = oldText;
    t += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  if (!textField) co_return;
  textField->text.clear();
  t = 0;
  while (t < d) {
    if (!textField) co_return;
    textField->text = FirstUnits(newPoints, CeilUnits(t / d, newLength));
    textField->fitSample = newText;
    t += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  if (!textField) co_return;
  // The last cut was made with t still below d and may be short, so the full text is written here.
  textField->text = newText;
  textField->fitSample.clear();
}

TextTranslate& TranslateLabel(engine::Text& label, bool anim) {
  engine::Object& o = label.object();
  Holder* h = o.GetComponent<Holder>();
  if (!h) {
    h = &o.AddComponent<Holder>();
    h->Fill(o);
  }
  auto& translate = o.AddComponent<TextTranslate>();
  translate.textField = label;
  translate.holder = *h;
  translate.anim = anim;
  translate.extraTable = TranslationExtra::HasKey(label.text);
  return translate;
}
