#include "scene/game_languages.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/ui/ui.h"
#include "game/Holder.h"
#include "game/localisation/LanguageSelect.h"
#include "game/localisation/ManTranslate.h"
#include "game/localisation/TextTranslate.h"
#include "game/localisation/Translation.h"
#include "game/localisation/TranslationExtra.h"
#include "game/presentation/Anim.h"
#include "game/presentation/ButtonLongPress.h"
#include "game/settings/ButtonPrefDeleteAll.h"
#include "game/settings/InfoUpdate.h"
#include "scene/palette.h"
#include "scene/ui_kit.h"

namespace scene {
namespace {

using engine::Color;
using engine::Object;
using engine::Scene;
using kit::At;

// Labels whose English caption is not the word table's key, by object name.
struct Caption {
  const char* object;
  const char* key;
};
constexpr Caption kCaptions[] = {
    {"Arena size Name", "AREA SIZE"},
    {"Elements per kind Name", "COUNT"},
    {"Speed Name", "SPEED"},
    {"Turning mode Name", "Turning"},
};

// Labels under these objects erase and type their text at a change of the language. They are
// the ones in view whenever the language button can be pressed: an animated label that is
// switched off at a change would keep the old language.
constexpr const char* kAnimatedRegions[] = {"Options Title", "Tab Row", "Game Page"};

bool IsWordTableKey(std::string_view text) {
  for (const auto& [language, words] : Translation::languageDictionary)
    if (words.find(text) != words.end()) return true;
  return false;
}

bool UnderAny(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    for (const char* region : kAnimatedRegions)
      if (p->name() == region) return true;
  return false;
}

// The colour of a box built elsewhere, so that the new controls follow the options' look.
Color ColourOf(Scene& s, const char* name, Color fallback) {
  Object* o = s.Find(name);
  auto* img = o ? o->GetComponent<engine::UiImage>() : nullptr;
  return img ? img->color : fallback;
}

Color TextColourOf(Scene& s, const char* name, Color fallback) {
  Object* o = s.Find(name);
  auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
  return text ? text->color : fallback;
}

// The lowest edge among the children of a top-anchored page, in reference pixels from its top.
float LowestEdge(const Object& page) {
  float lowest = 0;
  for (const Object* child : page.children()) {
    auto* rt = child->GetComponent<engine::RectTransform>();
    if (!rt || rt->anchorMin.y != 1 || rt->anchorMax.y != 1) continue;
    lowest = std::min(lowest, rt->anchoredPosition.y - rt->pivot.y * rt->sizeDelta.y);
  }
  return lowest;
}

// The language button and the clear-statistics control, in a row below the Game page's last.
void BuildControls(Scene& s) {
  Object* page = s.Find("Game Page");
  auto* pageRt = page ? page->GetComponent<engine::RectTransform>() : nullptr;
  if (!pageRt) return;
  const Color button = ColourOf(s, "Music", palette::kButton);
  const Color warm = ColourOf(s, "Reset", palette::kWarm);
  const Color text = TextColourOf(s, "Options Title", Color::White());
  constexpr float kRowHeight = 130, kGap = 50, kMargin = 40;
  const float y = LowestEdge(*page) - kGap - kRowHeight / 2;

  engine::Button& language =
      kit::ButtonBox(s, page, "Language Button", At({0, 1}, {200, y}, {320, kRowHeight}), button);
  language.object().AddComponent<LanguageSelect>().button = language;
  kit::Label(s, &language.object(), "Language Icon", At({0, 0.5f}, {55, 0}, {80, 80}), "\U0001F310",
             56, text);
  // Its key "English" shows the current language's own name.
  kit::Label(s, &language.object(), "Language Name", At({0, 0.5f}, {100, 0}, {205, 100}, {0, 0.5f}),
             "English", 44, text);

  // Clearing wipes the whole store, so it asks for a hold like Reset; the statistics block
  // shows the cleared counters once the hold completes.
  kit::HoldButtonParts clear =
      kit::HoldButton(s, page, "Clear Statistics", At({1, 1}, {-300, y}, {520, kRowHeight}), warm,
                      TextColourOf(s, "Reset Label", text), "Clear Statistics", 40, "hold", 1.2f);
  clear.action->object().AddComponent<ButtonPrefDeleteAll>().button = *clear.action;
  Object& box = clear.box->object();
  box.AddComponent<Holder>();
  auto& pop = box.AddComponent<Anim>();
  pop.edit().activeStart = false;
  pop.edit().instantScale = {0.9f, 0.9f, 1};
  pop.edit().startScale = {1, 1, 1};
  pop.edit().startDur = 0.3f;
  pop.edit().startEase = engine::Ease::OutBack;
  clear.hold->comptiteAnim = pop;
  auto& info = box.AddComponent<InfoUpdate>();
  engine::Ref<InfoUpdate> infoRef = info;
  clear.hold->onAllComplete.Subscribe(info, [infoRef] {
    if (infoRef) infoRef->Active();
  });

  const float bottom = y - kRowHeight / 2 - kMargin;
  pageRt->sizeDelta.y = std::max(pageRt->sizeDelta.y, -bottom);
}

void TranslateLabels(Scene& s) {
  for (const Caption& c : kCaptions)
    if (Object* o = s.Find(c.object))
      if (auto* label = o->GetComponent<engine::Text>()) label->text = c.key;
  for (engine::Text* label : s.FindComponents<engine::Text>()) {
    if (label->object().GetComponent<TextTranslate>()) continue;
    if (!IsWordTableKey(label->text) && !TranslationExtra::HasKey(label->text)) continue;
    TranslateLabel(*label, UnderAny(label->object()));
  }
}

}  // namespace

void BuildLanguages(Scene& s) {
  Object* managers = s.Find("Managers");
  if (!managers) return;
  managers->AddComponent<ManTranslate>();
  Translation::Initialize();  // the pass asks the table for its keys before the manager runs
  BuildControls(s);
  TranslateLabels(s);
}

}  // namespace scene
