#pragma once
// The record module's types, declared for headers that only name them:
// the video recorder.

namespace engine {

class AudioTap;
struct RecordSettings;
class Recorder;

}  // namespace engine
