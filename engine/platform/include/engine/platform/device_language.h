#pragma once
// The device's language as an English language name ("German", "ChineseSimplified",
// "Portuguese", or "Unknown"). The desktop form reads the POSIX locale variables; tests put in a
// fixed answer. One service per engine, kept across scene loads:
//
//   SetDeviceLanguage(engine, std::make_shared<FixedDeviceLanguage>("German"));
//   std::string name = DeviceLanguageOf(engine).LanguageName();
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Services;

class DeviceLanguage {
 public:
  virtual ~DeviceLanguage() = default;
  virtual std::string LanguageName() const = 0;
};

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, turned into a name.
class DesktopDeviceLanguage : public DeviceLanguage {
 public:
  using Getenv = std::function<const char*(const char*)>;
  DesktopDeviceLanguage();  // the process environment
  explicit DesktopDeviceLanguage(Getenv getenv) : getenv_(std::move(getenv)) {}

  std::string LanguageName() const override;
  // The locale setting that decides ("" when none of the three is set).
  std::string LocaleSetting() const;

 private:
  Getenv getenv_;
};

// Always the same answer (tests and scripted runs).
class FixedDeviceLanguage : public DeviceLanguage {
 public:
  explicit FixedDeviceLanguage(std::string name) : name_(std::move(name)) {}
  std::string LanguageName() const override { return name_; }

 private:
  std::string name_;
};

// The English name of the language of a POSIX locale ("de_DE.UTF-8" -> "German"). Chinese is
// "ChineseSimplified" for zh_CN, zh_SG and the Hans script, "ChineseTraditional" for zh_TW,
// zh_HK, zh_MO and the Hant script, else "Chinese". "C", "POSIX", "" and codes not in the
// table give "Unknown".
std::string LanguageNameOfLocale(std::string_view locale);

// The engine's service: the desktop form unless one was set.
DeviceLanguage& DeviceLanguageOf(Services& engine);
void SetDeviceLanguage(Services& engine, std::shared_ptr<DeviceLanguage> language);

}  // namespace engine
