/*
 * Checks a web address as text before the device gets it, and logs how each request ended. Open
 * runs IsWebAddress first and calls the subclass's Launch only for an address that passed, so a
 * subclass supplies the hand-over and not the check. A refused address reaches the log through
 * Printable.
 */
#include "engine/platform/address_opener.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/core/service_slot.h"

namespace engine {
namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  // Only s is lowered, so the prefix has to be given in lower case.
  for (std::size_t k = 0; k < prefix.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(s[k])) != prefix[k]) return false;
  return true;
}

// What the log shows of a refused address: short, and with no control characters.
std::string Printable(std::string_view address) {
  std::string out;
  for (char c : address.substr(0, 120)) {
    // Without the cast, bytes from 0x80 up are negative where char is signed, and UTF-8 text would
    // be logged as '?'.
    auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  return address.size() > 120 ? out + "..." : out;
}

}  // namespace

bool AddressOpener::IsWebAddress(std::string_view address) {
  std::size_t rest = 0;
  if (StartsWithNoCase(address, "https://"))
    rest = 8;
  else if (StartsWithNoCase(address, "http://"))
    rest = 7;
  else
    return false;
  std::string_view tail = address.substr(rest);
  // A host comes first: not empty, and not the start of a path.
  if (tail.empty() || tail.front() == '/' || tail.front() == '?' || tail.front() == '#')
    return false;
  return std::none_of(address.begin(), address.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

bool AddressOpener::Open(std::string_view address) {
  if (!IsWebAddress(address)) {
    Log::Warning("address | Open | refused '" + Printable(address) +
                 "': only http and https addresses are opened");
    return false;
  }
  std::string checked(address);
  if (!Launch(checked)) {
    // The address can be logged unfiltered here, as IsWebAddress has already turned down control
    // characters.
    Log::Warning("address | Open | the device could not open " + checked);
    return false;
  }
  Log::Info("address | Open | " + checked);
  return true;
}

bool RecordingAddressOpener::Launch(const std::string& address) {
  opened_.push_back(address);
  return true;
}

AddressOpener& AddressOpenerOf(Services& engine) {
  return ServiceOf<AddressOpener, RecordingAddressOpener>(engine);
}

void SetAddressOpener(Services& engine, std::shared_ptr<AddressOpener> service) {
  SetService(engine, std::move(service));
}

}  // namespace engine
