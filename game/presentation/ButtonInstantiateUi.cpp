#include "game/presentation/ButtonInstantiateUi.h"

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/Holder.h"
#include "game/presentation/ManCanvas.h"

void ButtonInstantiateUi::OnEdit() {
  if (!button) button = object().GetComponent<engine::Button>();
}

void ButtonInstantiateUi::Start() {
  if (!button) return;
  button->onClick.Subscribe(*this, [this] { InstantiateElement(); });
}

void ButtonInstantiateUi::InstantiateElement() {
  // A panel already on its way out (its own end animation destroyed it) counts as closed.
  if (prefabObj && !prefabObj->IsDestroying()) {
    prefabObj->Destroy();
    return;
  }
  if (!prefab) return;
  if (!ManCanvas::i || !ManCanvas::i->holder || !ManCanvas::i->holder->tr) return;
  engine::Object& created = scene().Instantiate(prefab, &ManCanvas::i->holder->tr->object());
  prefabObj = created;
  onInstantiate.Invoke(created);
}
