#pragma once
// The io module's types, declared for headers that only name them:
// whole-file writes and the user's folders.

namespace engine {

struct FileRead;

}  // namespace engine
