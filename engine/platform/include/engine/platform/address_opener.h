#pragma once
// Opens a web address with the device (the browser, or the store app for a store page). Only
// http and https addresses are ever handed on: anything else (a local file, a custom scheme that
// starts a program, an address with spaces or control characters) is logged and refused, so an
// edited or stored address cannot make the device do more than show a page.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Services;

class AddressOpener : public Trackable {
 public:
  // True when the address was handed to the device; false when refused or when the device
  // could not open it (both logged).
  bool Open(std::string_view address);
  // "http://" or "https://" (any letter case), a host, and no space or control character.
  static bool IsWebAddress(std::string_view address);

 protected:
  // Hands a checked address to the device.
  virtual bool Launch(const std::string& address) = 0;
};

// Keeps the addresses it was asked to open; opens nothing.
class RecordingAddressOpener : public AddressOpener {
 public:
  const std::vector<std::string>& opened() const { return opened_; }

 protected:
  bool Launch(const std::string& address) override;

 private:
  std::vector<std::string> opened_;
};

// The engine's address service; a recording one until a host sets another.
AddressOpener& AddressOpenerOf(Services& engine);
void SetAddressOpener(Services& engine, std::shared_ptr<AddressOpener> service);

}  // namespace engine
