#pragma once
// The audio module's types, declared for headers that only name them:
// clips, sources, the mixer and the audio back ends.

namespace engine {

class Audio;
class AudioBackend;
class AudioClip;
struct AudioEvent;
class AudioMixer;
struct AudioSnapshot;
class AudioSource;
struct MixSettings;
class RecordingAudioBackend;
class SdlMixerAudioBackend;
class VoiceMix;
struct VoiceRequest;
class WebAudioBackend;

}  // namespace engine
