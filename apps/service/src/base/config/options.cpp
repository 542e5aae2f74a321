/*
 * Builds the service's Options from environment variables and command-line flags. parse_options
 * first applies each set variable named in kFlags, then each --name=value or --name value
 * argument, both through apply, which checks one value and returns an error text or empty. Flags
 * win because they are applied later. Once every value is read, unset folders and addresses are
 * derived from the others, trailing slashes are trimmed and the cookie settings are checked
 * together. The first error stops parsing and returns no options.
 */
#include "base/config/options.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "base/mail/format.hpp"

namespace qm::config {
namespace {

// One setting: the flag name without dashes, the environment variable that also sets it, and its
// help line. Each name needs a branch in apply, which silently ignores names it lacks.
struct Flag {
  const char* name;
  const char* env;
  const char* help;
};

// The list of accepted flags: find_flag rejects command-line names absent from it, and
// parse_options and help_text walk it in this order.
constexpr Flag kFlags[] = {
    {"listen", "QUILLMOOR_LISTEN", "address and port to serve on (default 127.0.0.1:8787)"},
    {"data-dir", "QUILLMOOR_DATA_DIR",
     "folder for the database and mail (default $XDG_DATA_HOME/quillmoor)"},
    {"db", "QUILLMOOR_DB", "database URL, sqlite:///path/file.db (default: in the data folder)"},
    {"web-root", "QUILLMOOR_WEB_ROOT", "built web app to serve for the browser edition"},
    {"allow-origin", "QUILLMOOR_ALLOW_ORIGIN",
     "browser origin allowed to call with cookies; repeatable (env: comma-separated)"},
    {"desktop-origin", "QUILLMOOR_DESKTOP_ORIGIN",
     "origin of the desktop shell, bearer tokens only (default app://quillmoor)"},
    {"public-url", "QUILLMOOR_PUBLIC_URL",
     "the service's address as browsers reach it, for links to it (default: the listen address)"},
    {"app-url", "QUILLMOOR_APP_URL",
     "the web app's address, where links in e-mails land (default: the public URL)"},
    {"cookie-domain", "QUILLMOOR_COOKIE_DOMAIN",
     "Domain of the session cookies, e.g. example.com for a web app on another host of the "
     "site (default: the service's host only)"},
    {"cookie-same-site", "QUILLMOOR_COOKIE_SAME_SITE",
     "SameSite of the session cookies: lax, strict or none (none needs an https public URL; "
     "default lax)"},
    {"mail-dir", "QUILLMOOR_MAIL_DIR",
     "folder where outgoing mail is written when no SMTP server is set (default: data/mail)"},
    {"smtp-url", "QUILLMOOR_SMTP_URL",
     "SMTP server for outgoing mail, smtp://host:port (STARTTLS) or smtps://host:port; "
     "credentials may be in it (default: none, mail goes to the mail folder)"},
    {"smtp-user", "QUILLMOOR_SMTP_USER", "SMTP user name (instead of one in --smtp-url)"},
    {"smtp-password", "QUILLMOOR_SMTP_PASSWORD",
     "SMTP password (instead of one in --smtp-url); better given in the environment"},
    {"mail-from", "QUILLMOOR_MAIL_FROM",
     "sender of outgoing mail (default: Quillmoor <no-reply@quillmoor.local>)"},
    {"mail-retry-seconds", "QUILLMOOR_MAIL_RETRY_SECONDS",
     "wait before retrying a failed delivery, doubling each time up to an hour (default 30)"},
    {"log-level", "QUILLMOOR_LOG_LEVEL", "debug, info, warn, error or off (default info)"},
    {"desktop-manifest", "QUILLMOOR_DESKTOP_MANIFEST",
     "release manifest file served as /api/v1/desktop/latest.json"},
    {"desktop-scheme", "QUILLMOOR_DESKTOP_SCHEME",
     "URL scheme of the desktop program, for links in e-mails (default quillmoor)"},
    {"rate-limit-factor", "QUILLMOOR_RATE_LIMIT_FACTOR",
     "multiplies every sign-in rate limit, e.g. behind a shared address (default 1)"},
    {"auto-book-seconds", "QUILLMOOR_AUTO_BOOK_SECONDS",
     "how often the budget planner books due bills that book themselves (default 3600)"},
    {"threads", "QUILLMOOR_THREADS", "worker threads (default 2)"},
    {"shutdown-grace", "QUILLMOOR_SHUTDOWN_GRACE",
     "seconds a shutdown waits for running requests before it exits with status 3 (default 10)"},
};

// A registrable-looking host name: dot-separated labels of letters, digits and
// hyphens, at least two, the last not numeric (an IP address cannot be a cookie domain).
bool is_cookie_domain(const std::string& d) {
  if (d.empty() || d.size() > 253) return false;
  std::size_t labels = 0;
  std::string last;
  std::size_t start = 0;
  // Runs once per dot plus once more; find gives npos after the last dot, which min turns into the
  // end. For "a.b." the final label is empty, so the name is rejected.
  while (start <= d.size()) {
    const auto dot = std::min(d.find('.', start), d.size());
    const auto label = d.substr(start, dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-' ||
        label.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos) {
      return false;
    }
    ++labels;
    last = label;
    start = dot + 1;
  }
  return labels >= 2 && last.find_first_not_of("0123456789") != std::string::npos;
}

// With domain example.com, app.example.com passes because a dot stands just before the suffix,
// while badexample.com fails. Both sides must already be lower case.
bool domain_covers(const std::string& domain, const std::string& host) {
  return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                            host[host.size() - domain.size() - 1] == '.');
}

// Settings that are valid alone but not together; checked once every flag is read.
std::string check_cookie_settings(const Options& o) {
  // Relies on public_url already being defaulted, so it runs only after every value is read.
  const bool secure = o.public_url.rfind("https://", 0) == 0;
  if (o.cookie_same_site == "None" && !secure) {
    return "--cookie-same-site none needs an https --public-url: browsers drop SameSite=None "
           "cookies that are not Secure";
  }
  if (o.cookie_domain.empty()) return {};
  const auto service_host = url_host(o.public_url);
  if (!domain_covers(o.cookie_domain, service_host)) {
    return "--cookie-domain " + o.cookie_domain + " does not cover the service's host '" +
           service_host + "' (--public-url); browsers would refuse its cookies";
  }
  if (!o.app_url.empty() && !domain_covers(o.cookie_domain, url_host(o.app_url))) {
    return "--cookie-domain " + o.cookie_domain + " does not cover the web app's host '" +
           url_host(o.app_url) + "' (--app-url); it could not read the XSRF-TOKEN cookie";
  }
  return {};
}

// Splits at the last colon so an IPv6 host keeps its own colons: "[::1]:8787" gives host ::1 and
// port 8787. out changes only when the whole text is valid.
bool parse_listen(const std::string& text, Options& out) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  unsigned port = 0;
  const auto port_text = text.substr(colon + 1);
  // from_chars takes digits only, so "-1", "+80" and an empty port fail, and the ptr check rejects
  // "80x". Port 0 is accepted.
  auto [ptr, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
  if (ec != std::errc{} || ptr != port_text.data() + port_text.size() || port > 65535 ||
      host.empty()) {
    return false;
  }
  out.listen_host = host;
  out.listen_port = static_cast<unsigned short>(port);
  return true;
}

// Environment values and flags pass through here alike, so both obey the same checks. A rejected
// value leaves o unchanged.
std::string apply(Options& o, const std::string& name, const std::string& value) {
  if (name == "listen") {
    if (!parse_listen(value, o)) return "--listen wants host:port, got '" + value + "'";
  } else if (name == "data-dir") {
    o.data_dir = value;
  } else if (name == "db") {
    o.db = value;
  } else if (name == "web-root") {
    o.web_root = value;
  } else if (name == "allow-origin") {
    o.allow_origins.push_back(value);
  } else if (name == "desktop-origin") {
    o.desktop_origin = value;
  } else if (name == "public-url") {
    o.public_url = value;
    // Also set for "--public-url=", whose empty value parse_options then replaces with the listen
    // address.
    o.public_url_given = true;
  } else if (name == "app-url") {
    // url_host is empty for anything but an http or https address with a host and no '@'.
    if (url_host(value).empty()) return "--app-url wants an http:// or https:// address";
    if (value.find_first_of("?#") != std::string::npos) {
      return "--app-url wants an address without query or fragment";
    }
    o.app_url = value;
  } else if (name == "cookie-domain") {
    std::string domain = value;
    // Normalised before the check, so ".Example.COM" is stored as example.com and compares with
    // url_host's lower-cased hosts.
    if (!domain.empty() && domain.front() == '.') domain.erase(0, 1);  // as browsers read it
    for (auto& c : domain) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!is_cookie_domain(domain)) {
      return "--cookie-domain wants a host name of two or more labels, such as example.com";
    }
    o.cookie_domain = domain;
  } else if (name == "cookie-same-site") {
    std::string v = value;
    for (auto& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Stored in SameSite's capitalised spelling; check_cookie_settings compares with "None"
    // exactly.
    if (v == "lax") {
      o.cookie_same_site = "Lax";
    } else if (v == "strict") {
      o.cookie_same_site = "Strict";
    } else if (v == "none") {
      o.cookie_same_site = "None";
    } else {
      return "--cookie-same-site wants lax, strict or none";
    }
  } else if (name == "smtp-url") {
    if (value.rfind("smtp://", 0) != 0 && value.rfind("smtps://", 0) != 0) {
      return "--smtp-url wants smtp://host[:port] or smtps://host[:port]";
    }
    o.smtp_url = value;
  } else if (name == "smtp-user") {
    o.smtp_user = value;
  } else if (name == "smtp-password") {
    o.smtp_password = value;
  } else if (name == "mail-from") {
    if (!mail::address_of(value)) {
      return "--mail-from wants an address, as in 'Quillmoor <no-reply@example.com>'";
    }
    if (value.find_first_of("\r\n") != std::string::npos) return "--mail-from wants one line";
    o.mail_from = value;
  } else if (name == "mail-retry-seconds") {
    unsigned n = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // Each number flag parses alike: digits only, nothing after them, then a range. Zero is
    // refused, and a value too big for unsigned fails in from_chars.
    if (ec != std::errc{} || ptr != value.data() + value.size() || n == 0 || n > 3600) {
      return "--mail-retry-seconds wants a number from 1 to 3600";
    }
    o.mail_retry_seconds = n;
  } else if (name == "mail-dir") {
    o.mail_dir = value;
  } else if (name == "log-level") {
    if (value != "debug" && value != "info" && value != "warn" && value != "error" &&
        value != "off") {
      return "--log-level wants debug, info, warn, error or off";
    }
    o.log_level = value;
  } else if (name == "desktop-manifest") {
    o.desktop_manifest = value;
  } else if (name == "desktop-scheme") {
    // "quillmoor" passes; "Quillmoor" and "1app" fail on the first character.
    const bool valid =
        !value.empty() && value.size() <= 32 && value[0] >= 'a' && value[0] <= 'z' &&
        value.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+.-") == std::string::npos;
    if (!valid) return "--desktop-scheme wants a lower-case URL scheme";
    o.desktop_scheme = value;
  } else if (name == "rate-limit-factor") {
    unsigned n = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc{} || ptr != value.data() + value.size() || n == 0 || n > 10000) {
      return "--rate-limit-factor wants a number from 1 to 10000";
    }
    o.rate_limit_factor = n;
  } else if (name == "auto-book-seconds") {
    unsigned n = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc{} || ptr != value.data() + value.size() || n == 0 || n > 86400) {
      return "--auto-book-seconds wants a number from 1 to 86400";
    }
    o.auto_book_seconds = n;
  } else if (name == "threads") {
    unsigned n = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc{} || ptr != value.data() + value.size() || n == 0 || n > 64) {
      return "--threads wants a number from 1 to 64";
    }
    o.threads = n;
  } else if (name == "shutdown-grace") {
    unsigned n = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc{} || ptr != value.data() + value.size() || n == 0 || n > 3600) {
      return "--shutdown-grace wants a number of seconds from 1 to 3600";
    }
    o.shutdown_grace_seconds = n;
  }
  return {};
}

const Flag* find_flag(const std::string& name) {
  for (const auto& f : kFlags) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

// Empty items are dropped, so "a,,b," yields a and b; spaces stay part of an item.
std::vector<std::string> split_commas(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  std::string item;
  while (std::getline(ss, item, ',')) {
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

}  // namespace

std::string url_host(const std::string& url) {
  std::string rest;
  if (url.rfind("http://", 0) == 0) {
    rest = url.substr(7);
  } else if (url.rfind("https://", 0) == 0) {
    rest = url.substr(8);
  } else {
    return {};
  }
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (rest.find('@') != std::string::npos) return {};  // no credentials in these addresses
  std::string host;
  if (!rest.empty() && rest.front() == '[') {
    const auto close = rest.find(']');
    if (close == std::string::npos) return {};
    host = rest.substr(1, close - 1);
  } else {
    host = rest.substr(0, rest.find(':'));
  }
  for (auto& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return host;
}

std::string listen_url(const std::string& host, unsigned short port) {
  const bool v6 = host.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// An unset or empty variable falls through to the next choice, ending with a folder relative to
// the working directory.
std::string default_data_dir(
    const std::function<std::optional<std::string>(const std::string&)>& env) {
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty()) return *xdg + "/quillmoor";
  if (auto home = env("HOME"); home && !home->empty()) return *home + "/.local/share/quillmoor";
  return "./quillmoor-data";
}

ParseResult parse_options(
    int argc, const char* const* argv,
    const std::function<std::optional<std::string>(const std::string&)>& env) {
  Options o;
  // Environment first, flags second, so a flag always wins.
  for (const auto& f : kFlags) {
    auto value = env(f.env);
    // An empty variable counts as unset, so it never overrides a default or fails a check.
    if (!value || value->empty()) continue;
    if (std::string(f.name) == "allow-origin") {
      for (const auto& origin : split_commas(*value)) o.allow_origins.push_back(origin);
      continue;
    }
    if (auto err = apply(o, f.name, *value); !err.empty()) return {std::nullopt, err};
  }
  bool flag_origins_seen = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Parsing continues after --help, so a bad flag later still yields an error.
    if (arg == "--help" || arg == "-h") {
      o.show_help = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) return {std::nullopt, "unexpected argument '" + arg + "'"};
    std::string name = arg.substr(2);
    std::string value;
    // After '=' the value may be empty; otherwise the next argument is taken whole, even if it
    // starts with "--".
    const auto eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    } else {
      if (i + 1 >= argc) return {std::nullopt, "--" + name + " needs a value"};
      value = argv[++i];
    }
    if (!find_flag(name)) return {std::nullopt, "unknown flag --" + name};
    // The first --allow-origin discards origins from the environment; later ones accumulate, so
    // "--allow-origin a --allow-origin b" leaves exactly a and b.
    if (name == "allow-origin" && !flag_origins_seen) {
      o.allow_origins.clear();
      flag_origins_seen = true;
    }
    if (auto err = apply(o, name, value); !err.empty()) return {std::nullopt, err};
  }
  // Derived only after every value is read, so the mail folder follows a --data-dir given anywhere
  // and public_url follows --listen.
  if (o.data_dir.empty()) o.data_dir = default_data_dir(env);
  if (o.mail_dir.empty()) o.mail_dir = o.data_dir + "/mail";
  if (o.public_url.empty()) o.public_url = listen_url(o.listen_host, o.listen_port);
  while (!o.public_url.empty() && o.public_url.back() == '/') o.public_url.pop_back();
  while (!o.app_url.empty() && o.app_url.back() == '/') o.app_url.pop_back();
  // Last, because it compares public_url and app_url after defaulting and slash trimming.
  if (auto err = check_cookie_settings(o); !err.empty()) return {std::nullopt, err};
  return {o, {}};
}

// The "--name (ENV)" column is padded to 48 characters; a longer one is not cut and pushes its
// help right.
std::string help_text() {
  std::string out =
      "Usage: quillmoor-service [flags]\n\nFlags (each also read from its environment variable):\n";
  for (const auto& f : kFlags) {
    std::string left = std::string("  --") + f.name + " (" + f.env + ")";
    if (left.size() < 48) left.resize(48, ' ');
    out += left + " " + f.help + "\n";
  }
  out += "  --help                                         show this text\n";
  return out;
}

}  // namespace qm::config
