#pragma once
// The application's version, product name and project page, as the build sets them.
#include <string>

namespace engine {

class Services;

struct AppIdentity {
  std::string version = RPS_VERSION;
  std::string productName = RPS_PRODUCT_NAME;
  std::string projectPage = RPS_PROJECT_PAGE;  // where the rating dialog's rate button leads
};

// The engine's identity record (the build's unless a test changed it).
AppIdentity& AppIdentityOf(Services& engine);

}  // namespace engine
