#pragma once
// The platform module's types, declared for headers that only name them:
// the platform services: language, identity, sleep, addresses, file picker, adverts, keys.

namespace engine {

class AddressOpener;
struct AppIdentity;
class CardInterstitial;
class DesktopDeviceLanguage;
class DeviceLanguage;
class FilePicker;
class FixedDeviceLanguage;
class Interstitial;
class KeyInput;
struct KeyPress;
class RecordingAddressOpener;
class RecordingInterstitial;
class RecordingScreenSleep;
class ScreenSleep;
class ScriptedFilePicker;

}  // namespace engine
