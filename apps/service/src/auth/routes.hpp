#pragma once

#include "auth/authenticator.hpp"
#include "auth/rate_limiter.hpp"
#include "base/http/router.hpp"
#include "base/services.hpp"

namespace qm::auth {

// The sign-in forms' own field messages (German in auth/install.cpp).
namespace message {
inline constexpr const char* kEmailTaken = "This email address is already in use.";
inline constexpr const char* kCredentialsWrong = "The email address or password is not correct.";
inline constexpr const char* kResetLinkInvalid = "This reset link has expired or was already used.";
inline constexpr const char* kDeviceNameInvalid =
    "Please give a device name of at most 255 characters.";
}  // namespace message

// /sanctum/csrf-cookie and everything under /api/v1/auth.
void register_routes(http::Router& router, app::Services& services);

}  // namespace qm::auth
