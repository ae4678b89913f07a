#pragma once
// Opens the platform's address for this game (its store page) with the device; on a button of
// its own it works as a link. The platform opens web addresses only.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/fwd.h"

class Url : public engine::Component {
 public:
  engine::Ref<engine::Button> button;
  std::string url_Android;
  std::string url_iOS;  // kept for a build on that system; never read here
  std::string url;      // the address that is opened

  void OnEdit() override;
  void OnCreate() override { url = url_Android; }
  void Start() override;
  // Nothing happens for an empty address.
  void OpenPlatformURL();
};
