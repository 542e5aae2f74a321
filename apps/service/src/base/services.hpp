#pragma once

#include "base/config/options.hpp"
#include "base/db/database.hpp"
#include "base/mail/queue.hpp"

namespace qm::auth {
class Authenticator;
class RateLimiter;
}  // namespace qm::auth

namespace qm::app {

// What every domain's routes may use; owned by ServiceApp.
struct Services {
  const config::Options& options;
  db::Database& db;
  mail::MailQueue& mail;  // queue inside the request's transaction, kick() after it
  auth::RateLimiter& limiter;
  auth::Authenticator& auth;
};

}  // namespace qm::app
