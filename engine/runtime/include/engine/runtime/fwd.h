#pragma once
// The runtime module's types, declared for headers that only name them:
// the engine and the headless host.

namespace engine {

class Engine;
struct EngineConfig;
class HeadlessHost;

}  // namespace engine
