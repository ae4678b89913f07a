#pragma once
// Every edit-time value of the game scene in one place. Chosen so that a round at the default
// settings runs about ten seconds to half a minute from spawn to win.
#include "engine/core/math.h"

namespace scene::values {

// Round driver defaults (the options start from these at every scene load).
inline constexpr bool turningModeDefault = false;
inline constexpr bool japaneseModeDefault = false;
inline constexpr int countDefault = 30;  // per kind
// Camera half-height in world units, laid on the play area: at 8, over three seeds of four
// default rounds at 1080 x 1920, rounds ran 5-29 s from spawn to win.
inline constexpr int areaSizeDefault = 8;
inline constexpr float speedDefault = 2.0f;  // world units a second at full speed
inline constexpr int roundStart = 0;

// Arena. The camera's view is laid on the play area (the window less the interface's bands, see
// PlayArea.h), so the spawn rectangle and the edge zone are the usual fractions of the free area
// in every window shape: spawn between 0.1 and 0.9 of it, edge zone beyond 0.99 and below 0.11.
inline constexpr float generationOffcet = 0.9f;
// The bands in reference pixels: the top bar reaches 200 down and the collections button hangs
// 110 under it; the settings button, the widest of the control column, reaches 185 in from the
// right. The margin keeps the crowd's overshoot between two searches off the interface's edge.
inline constexpr float topBand = 310;
inline constexpr float controlBand = 185;
inline constexpr float playMargin = 24;
// World units between the edge of the view and the interface: over a default round in each of
// four window shapes, element centres ran up to 1.9 units past the view's high edges.
inline constexpr float overshoot = 2.5f;
// A wide window lays the interface out for this reference size, so text keeps a readable size:
// 1440 high, and only 1920 wide (what the top bar, the statistics and the control column need
// side by side), so a 4:3 window draws it as large as a 16:9 one of the same height.
inline constexpr engine::Vec2 landscapeReference{1920, 1440};
inline constexpr float startDelay = 1.0f;
inline constexpr engine::Vec3 cameraPosition{0, 0, -10};
inline constexpr engine::Color cameraClear{0.10f, 0.12f, 0.16f, 1};

// Elements.
inline constexpr float searchDelay = 0.3f;  // plus a random 0..1 per element
inline constexpr float forceSpeed = 0.02f;  // impulse factor in turning mode
inline constexpr float bodyMass = 1.0f;
inline constexpr float bodyDrag = 2.0f;
inline constexpr float triggerRadius = 0.32f;
inline constexpr float elementWorldSize = 0.75f;  // resting scale of a one-unit picture

// Victory.
inline constexpr float endBoostTimeScale = 3.0f;
inline constexpr float winDelay = 3.0f;

// Pause.
inline constexpr float pauseLevel = 0;
inline constexpr float pauseOldScaleTime = 1;

// Development row: empty in the shipped scene.
inline constexpr int testElementCount = 0;
inline constexpr float generatorDistance = 1.0f;

}  // namespace scene::values
