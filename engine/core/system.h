#pragma once
// A service that takes part in the frame: the engine calls each phase on every system, engine-wide
// ones first, then those of the scene.
namespace engine {

class System {
 public:
  virtual ~System() = default;
  virtual void OnInput() {}                 // pointer and keyboard events become pointer events
  virtual void OnFixedStep(float /*dt*/) {} // physics, once per fixed step
  virtual void OnLateUpdate() {}            // after tasks: tweens, audio transitions
  virtual void OnRender() {}
  virtual void OnFrameEnd() {}              // after end-of-frame tasks: preferences written
};

}  // namespace engine
