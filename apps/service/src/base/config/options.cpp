#include "base/config/options.hpp"

#include <charconv>
#include <sstream>

namespace qm::config {
namespace {

struct Flag {
  const char* name;
  const char* env;
  const char* help;
};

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
    {"public-url", "QUILLMOOR_PUBLIC_URL", "base address used in links in e-mails"},
    {"mail-dir", "QUILLMOOR_MAIL_DIR",
     "folder where outgoing mail is written (default: data/mail)"},
    {"log-level", "QUILLMOOR_LOG_LEVEL", "debug, info, warn, error or off (default info)"},
    {"desktop-manifest", "QUILLMOOR_DESKTOP_MANIFEST",
     "release manifest file served as /api/v1/desktop/latest.json"},
    {"desktop-scheme", "QUILLMOOR_DESKTOP_SCHEME",
     "URL scheme of the desktop program, for links in e-mails (default quillmoor)"},
    {"rate-limit-factor", "QUILLMOOR_RATE_LIMIT_FACTOR",
     "multiplies every sign-in rate limit, e.g. behind a shared address (default 1)"},
    {"threads", "QUILLMOOR_THREADS", "worker threads (default 2)"},
    {"shutdown-grace", "QUILLMOOR_SHUTDOWN_GRACE",
     "seconds a shutdown waits for running requests before it exits with status 3 (default 10)"},
};

bool parse_listen(const std::string& text, Options& out) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  unsigned port = 0;
  const auto port_text = text.substr(colon + 1);
  auto [ptr, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
  if (ec != std::errc{} || ptr != port_text.data() + port_text.size() || port > 65535 ||
      host.empty()) {
    return false;
  }
  out.listen_host = host;
  out.listen_port = static_cast<unsigned short>(port);
  return true;
}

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
    o.public_url_given = true;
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

std::string listen_url(const std::string& host, unsigned short port) {
  const bool v6 = host.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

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
    if (arg == "--help" || arg == "-h") {
      o.show_help = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) return {std::nullopt, "unexpected argument '" + arg + "'"};
    std::string name = arg.substr(2);
    std::string value;
    const auto eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    } else {
      if (i + 1 >= argc) return {std::nullopt, "--" + name + " needs a value"};
      value = argv[++i];
    }
    if (!find_flag(name)) return {std::nullopt, "unknown flag --" + name};
    if (name == "allow-origin" && !flag_origins_seen) {
      o.allow_origins.clear();
      flag_origins_seen = true;
    }
    if (auto err = apply(o, name, value); !err.empty()) return {std::nullopt, err};
  }
  if (o.data_dir.empty()) o.data_dir = default_data_dir(env);
  if (o.mail_dir.empty()) o.mail_dir = o.data_dir + "/mail";
  if (o.public_url.empty()) o.public_url = listen_url(o.listen_host, o.listen_port);
  while (!o.public_url.empty() && o.public_url.back() == '/') o.public_url.pop_back();
  return {o, {}};
}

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
