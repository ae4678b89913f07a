#pragma once
// Every edit-time value of the game scene in one place. Chosen so that a round at the default
// settings runs about half a minute to a minute and a half from spawn to win.
#include "engine/core/math.h"

namespace scene::values {

// Round driver defaults (the options start from these at every scene load).
inline constexpr bool turningModeDefault = false;
inline constexpr bool japaneseModeDefault = false;
inline constexpr int countDefault = 30;      // per kind
inline constexpr int areaSizeDefault = 10;   // camera half-height, world units
inline constexpr float speedDefault = 2.0f;  // world units a second at full speed
inline constexpr int roundStart = 0;

// Arena. The top bar covers about the top tenth of a portrait screen: the view is raised by that
// share, so the band below the bar is centred on the world origin where the elements spawn, and
// the spawn rectangle and the edge zone (1.1 x the offset from the bottom) both stay below it.
// Elements overshoot the edge zone between two searches: over seven seeds of three default
// rounds the highest centre came to 47 px under the bar's edge at 1080 x 1920 with 0.68 (0.72
// let them reach into the bar), and 76 px at 1920 x 1080 with 0.62.
inline constexpr float generationOffcet = 0.68f;
inline constexpr float cameraViewRaise = 0.10f;  // of the half-height
// A wide window lays the interface out for this reference size, where the top bar covers about
// a seventh of the height; the view is raised by that share, and the spawn and edge offset is
// smaller to match (the top of the spawn rectangle sits at the offset's share of the view).
inline constexpr engine::Vec2 landscapeReference{2560, 1440};
inline constexpr float landscapeViewRaise = 0.14f;
inline constexpr float landscapeGenerationOffcet = 0.62f;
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
