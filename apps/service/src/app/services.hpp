#pragma once

#include "auth/authenticator.hpp"
#include "auth/rate_limiter.hpp"
#include "config/options.hpp"
#include "db/database.hpp"
#include "mail/mailer.hpp"

namespace qm::app {

// What every domain's routes may use; owned by ServiceApp.
struct Services {
  const config::Options& options;
  db::Database& db;
  mail::Mailer& mailer;
  auth::RateLimiter& limiter;
  auth::Authenticator& auth;
};

}  // namespace qm::app
