#pragma once
// The host module's types, declared for headers that only name them:
// the window host.

namespace engine {

class Window;
struct WindowInput;

}  // namespace engine
