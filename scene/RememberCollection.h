#pragma once
// Remembers the collection on show between runs, by name: stored at each change, put back when
// the scene starts. A stored name that no longer exists leaves the first collection.
#include "engine/core/component.h"

namespace scene {

class RememberCollection : public engine::Component {
 public:
  void Start() override;
};

}  // namespace scene
