#pragma once
// An event carrying one float (a slider's value).
#include "engine/core/event.h"

using EventFloat = engine::Event<float>;
