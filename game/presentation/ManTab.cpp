/*
 * Gathers the tabs below tabPlace at edit time and keeps one panel open at run time. SetTab closes
 * every listed tab before opening the chosen one, so a panel shared by two tabs ends up visible.
 */
#include "game/presentation/ManTab.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/widgets.h"
#include "game/diagnostics/L.h"
#include "game/presentation/Tab.h"

namespace {
// Tabs on active objects, depth first in child order.
void Collect(const engine::Object& o, std::vector<engine::Ref<Tab>>& out) {
  // An inactive object hides its whole branch, so the walk stops here; OnEdit has already checked
  // the ancestors of the root.
  if (!o.activeSelf()) return;
  for (Tab* t : o.GetComponents<Tab>()) out.emplace_back(t);
  for (const engine::Object* child : o.children()) Collect(*child, out);
}
}  // namespace

void ManTab::OnEdit() {
  if (!tabPlace) return;
  tabArray.clear();
  const engine::Object& place = tabPlace->object();
  if (!place.activeInHierarchy()) return;
  Collect(place, tabArray);
}

void ManTab::Start() {
  if (tabArray.empty()) return;  // at least one tab is required
  SetTab(tabArray.front().get());
}

void ManTab::SetTab(Tab* theTab) {
  L::W();
  for (auto& tab : tabArray) {
    if (tab) tab->MarkShown(false);
    if (tab && tab->content) tab->content->SetActive(false);
  }
  if (!theTab) return;
  SetScrollRectContent(theTab->contentRt.get());
  theTab->ShowContent(true);
}

void ManTab::SetScrollRectContent(engine::RectTransform* the) {
  if (!scrollRect) return;
  scrollRect->SetContent(the);
}
