#pragma once
// The prefs module's types, declared for headers that only name them:
// the preferences store.

namespace engine {

class FilePrefsStore;
class MemoryPrefsStore;
class PrefsFileOps;
struct PrefsParse;
struct PrefsSchema;
class PrefsStore;

}  // namespace engine
