#pragma once
// An event carrying one bool (a switch's new state).
#include "engine/core/event.h"

using EventBool = engine::Event<bool>;
