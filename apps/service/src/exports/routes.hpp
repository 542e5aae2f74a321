#pragma once

#include "base/http/router.hpp"
#include "base/services.hpp"

namespace qm::exports {

// The texts of its refusals (German in exports/install.cpp).
namespace message {
inline constexpr const char* kAlreadyRunning = "An export is already being prepared.";
inline constexpr const char* kUnknown = "No export with this id.";
inline constexpr const char* kLinkInvalid = "This download link is not valid.";
inline constexpr const char* kLinkExpired =
    "This download link has expired. Open the export again for a fresh one.";
inline constexpr const char* kGone = "This export is no longer available.";
}  // namespace message

// POST /me/exports, GET /me/exports/latest and /me/exports/{id}, and the
// signed download that needs no session. `link_key` signs the download links.
void register_routes(http::Router& router, app::Services& services, std::string link_key);

}  // namespace qm::exports
