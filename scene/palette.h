#pragma once
// The interface's colours. Text colours are chosen for a contrast of at least 4.5 : 1 against the
// panels and buttons they sit on (the interface tests measure it on a drawn frame).
#include "engine/core/math.h"

namespace scene::palette {

using engine::Color;

inline constexpr Color kPanel{0.08f, 0.09f, 0.13f, 0.88f};
inline constexpr Color kPanelSolid{0.08f, 0.09f, 0.13f, 0.97f};
inline constexpr Color kPanelLight{0.20f, 0.22f, 0.30f, 1};
inline constexpr Color kButton{0.24f, 0.27f, 0.36f, 1};
inline constexpr Color kAccent{0.30f, 0.62f, 0.98f, 1};
inline constexpr Color kAccentDark{0.12f, 0.36f, 0.72f, 1};  // under white text
inline constexpr Color kWarm{1.0f, 0.78f, 0.30f, 1};
inline constexpr Color kInk{0.10f, 0.08f, 0.04f, 1};  // dark text on warm buttons
inline constexpr Color kText{0.95f, 0.96f, 1.0f, 1};
inline constexpr Color kDim{0.68f, 0.72f, 0.80f, 1};
inline constexpr Color kSwitchOff{0.34f, 0.37f, 0.45f, 1};
inline constexpr Color kSwitchOn{0.25f, 0.78f, 0.45f, 1};

}  // namespace scene::palette
