#pragma once
// Copies an interface object and its children at run time: placement (transform and rectangle),
// images and labels, canvas groups and outlines. Behaviour is not copied: the copy shows what the
// original shows and does nothing else (flying copies of tiles are made this way).
#include "engine/core/object.h"

namespace engine {

Object& CopyInterfaceObject(const Object& source, Object* parent);

}  // namespace engine
