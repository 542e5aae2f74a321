#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "base/mail/mailer.hpp"

namespace qm::mail {

struct SmtpSettings {
  std::string url;       // smtp://host[:port] or smtps://host[:port], credentials allowed in it
  std::string user;      // wins over a user in the URL
  std::string password;  // wins over a password in the URL
  std::string from;      // "Name <address>" or a bare address
  std::chrono::seconds timeout{60};
};

// The parts of an SMTP address, credentials taken out so that no log sees them.
struct SmtpEndpoint {
  bool implicit_tls = false;  // smtps://
  std::string host;
  unsigned port = 0;
  std::string user;
  std::string password;
  std::string url() const;  // without credentials
};

// Reads an smtp:// or smtps:// address; nullopt with `error` set otherwise.
std::optional<SmtpEndpoint> parse_smtp_url(const std::string& url, std::string& error);

// Delivers through an SMTP server with libcurl. smtps:// speaks TLS from the
// start; smtp:// upgrades with STARTTLS when the server offers it and insists
// on it when credentials are set, so a password never crosses in the clear.
// Certificates are verified.
class SmtpTransport : public Transport {
 public:
  // Throws std::invalid_argument for settings that can never work.
  explicit SmtpTransport(SmtpSettings settings);
  void deliver(const Message& message, const std::string& id) override;
  std::string describe() const override { return endpoint_.url(); }
  void abort() override { aborting_ = true; }

 private:
  SmtpEndpoint endpoint_;
  std::string from_;
  std::string envelope_from_;
  std::chrono::seconds timeout_;
  std::atomic<bool> aborting_{false};
};

// Call once before any thread starts.
void init_smtp();

}  // namespace qm::mail
