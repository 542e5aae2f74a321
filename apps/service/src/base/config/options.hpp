#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm::config {

struct Options {
  std::string listen_host = "127.0.0.1";
  unsigned short listen_port = 8787;
  std::string data_dir;                    // database and default mail folder
  std::string db;                          // database URL; empty means SQLite in data_dir
  std::string web_root;                    // built web app to serve; empty serves none
  std::vector<std::string> allow_origins;  // browser origins that may send cookies
  std::string desktop_origin = "app://quillmoor";
  std::string public_url;                // the service's own address, for links to its endpoints
  bool public_url_given = false;         // false: links follow the bound address
  std::string app_url;                   // where mail links land in the web app; empty: public_url
  std::string cookie_domain;             // Domain of the cookies; empty: the service's host alone
  std::string cookie_same_site = "Lax";  // Lax, Strict or None
  std::string smtp_url;                  // smtp:// or smtps://; empty: mail goes to mail_dir
  std::string smtp_user;                 // overrides a user in smtp_url
  std::string smtp_password;             // overrides a password in smtp_url; never logged
  std::string mail_from = "Quillmoor <no-reply@quillmoor.local>";
  unsigned mail_retry_seconds = 30;  // first retry of a failed delivery, then doubling
  std::string mail_dir;              // where the mail sink writes; default data_dir/mail
  std::string log_level = "info";
  std::string desktop_manifest;              // release manifest served at desktop/latest.json
  std::string desktop_scheme = "quillmoor";  // for links that open the desktop program
  unsigned rate_limit_factor = 1;            // multiplies every sign-in rate limit
  unsigned auto_book_seconds = 3600;         // how often due bills that book themselves are booked
  unsigned threads = 2;
  unsigned shutdown_grace_seconds = 10;  // then a stuck request ends the process
  bool show_help = false;
};

struct ParseResult {
  std::optional<Options> options;
  std::string error;
};

// Reads flags, each also settable as QUILLMOOR_<NAME> in the environment (flags win).
// `env` looks a variable up; tests pass their own.
ParseResult parse_options(int argc, const char* const* argv,
                          const std::function<std::optional<std::string>(const std::string&)>& env);

std::string help_text();

// The host of an http(s) address ("https://a.b:8/x" gives "a.b"; IPv6 without
// brackets), lower-cased; empty when the text is no such address.
std::string url_host(const std::string& url);

// "http://host:port" for the listening address (IPv6 hosts in brackets).
std::string listen_url(const std::string& host, unsigned short port);

// The per-user data directory: $XDG_DATA_HOME/quillmoor, else ~/.local/share/quillmoor.
std::string default_data_dir(
    const std::function<std::optional<std::string>(const std::string&)>& env);

}  // namespace qm::config
