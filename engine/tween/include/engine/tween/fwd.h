#pragma once
// The tween module's types, declared for headers that only name them:
// tweens and easing.

namespace engine {

class TweenHandle;
class Tweens;

}  // namespace engine
