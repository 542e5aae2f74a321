#include "base/mail/smtp.hpp"

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include "base/http/url.hpp"
#include "base/mail/format.hpp"
#include "base/util/clock.hpp"

namespace qm::mail {

namespace {

// One deleter for every libcurl handle type, chosen by overload, so each unique_ptr frees its
// handle with the matching libcurl call.
struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
  void operator()(char* p) const { curl_free(p); }
};

// Any libcurl error, including a part that is not present, gives nullopt; the result is a copy,
// and libcurl's buffer is freed on return.
std::optional<std::string> url_part(CURLU* u, CURLUPart part, unsigned flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(u, part, &raw, flags) != CURLUE_OK || !raw) return std::nullopt;
  std::unique_ptr<char, CurlFree> owned(raw);
  return std::string(raw);
}

// Read cursor over the formatted message; text points at deliver's local string, which must stay
// alive for the whole transfer.
struct Upload {
  const std::string* text;
  std::size_t offset = 0;
};

// libcurl calls this repeatedly, and each call copies at most size*count bytes from offset on;
// returning 0 once offset reaches the end ends the upload. A 10-byte text read into a 4-byte
// buffer gives 4, 4, 2, then 0.
std::size_t read_upload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* up = static_cast<Upload*>(user);
  const auto n = std::min(size * count, up->text->size() - up->offset);
  std::memcpy(buffer, up->text->data() + up->offset, n);
  up->offset += n;
  return n;
}

// A non-zero return makes libcurl abort the transfer, so once the flag is set a running delivery
// stops at its next progress callback.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

void init_smtp() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

std::string SmtpEndpoint::url() const {
  const bool v6 = host.find(':') != std::string::npos;
  return std::string(implicit_tls ? "smtps://" : "smtp://") + (v6 ? "[" + host + "]" : host) + ":" +
         std::to_string(port);
}

std::optional<SmtpEndpoint> parse_smtp_url(const std::string& url, std::string& error) {
  // The error is set before parsing so every early nullopt carries a message; only success clears
  // it.
  error = "--smtp-url wants smtp://host[:port] or smtps://host[:port]";
  std::unique_ptr<CURLU, CurlFree> u(curl_url());
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  SmtpEndpoint out;
  const auto scheme = url_part(u.get(), CURLUPART_SCHEME);
  if (scheme == "smtps") {
    out.implicit_tls = true;
  } else if (scheme != "smtp") {
    return std::nullopt;
  }
  const auto host = url_part(u.get(), CURLUPART_HOST);
  if (!host || host->empty()) return std::nullopt;
  out.host = *host;
  // A bracketed host, as libcurl reports an IPv6 literal, loses its brackets so that url() can add
  // them back without doubling.
  if (out.host.size() > 2 && out.host.front() == '[')
    out.host = out.host.substr(1, out.host.size() - 2);
  const auto port = url_part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  // CURLU_DEFAULT_PORT has libcurl fill in the scheme's default port when the URL names none, so
  // the 465/25 fallback applies only when libcurl gives no port at all.
  out.port = port ? static_cast<unsigned>(std::stoul(*port)) : (out.implicit_tls ? 465 : 25);
  // Credentials may come percent-encoded in the address.
  if (auto user = url_part(u.get(), CURLUPART_USER, CURLU_URLDECODE)) out.user = *user;
  if (auto password = url_part(u.get(), CURLUPART_PASSWORD, CURLU_URLDECODE)) {
    out.password = *password;
  }
  // A bare host parses with path "/" or an empty one; both pass, anything longer is refused.
  const auto path = url_part(u.get(), CURLUPART_PATH).value_or("/");
  if ((path != "/" && !path.empty()) || url_part(u.get(), CURLUPART_QUERY) ||
      url_part(u.get(), CURLUPART_FRAGMENT)) {
    error = "--smtp-url wants no path, query or fragment";
    return std::nullopt;
  }
  error.clear();
  return out;
}

SmtpTransport::SmtpTransport(SmtpSettings s) : from_(std::move(s.from)), timeout_(s.timeout) {
  std::string error;
  auto endpoint = parse_smtp_url(s.url, error);
  if (!endpoint) throw std::invalid_argument(error);
  endpoint_ = std::move(*endpoint);
  // Only non-empty settings replace the URL's credentials; empty ones leave them as parsed.
  if (!s.user.empty()) endpoint_.user = std::move(s.user);
  if (!s.password.empty()) endpoint_.password = std::move(s.password);
  const auto address = address_of(from_);
  if (!address) throw std::invalid_argument("--mail-from wants an address, as in Name <a@b.c>");
  // The envelope sender is the bare address in angle brackets, while from_, display name included,
  // goes to format_message for the header.
  envelope_from_ = "<" + *address + ">";
}

void SmtpTransport::deliver(const Message& m, const std::string& id) {
  const auto text = format_message(m, from_, id, util::now());
  // A message format_message refuses is thrown as Undeliverable rather than runtime_error, so
  // callers can tell it apart from a transport failure.
  if (!text) throw Undeliverable("the recipient is no plain address");
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) throw std::runtime_error("could not start an SMTP client");
  std::unique_ptr<curl_slist, CurlFree> recipients(
      curl_slist_append(nullptr, ("<" + m.to + ">").c_str()));
  if (!recipients) throw std::runtime_error("out of memory");
  char error[CURL_ERROR_SIZE] = {0};
  // upload points at the string inside the optional; both live until deliver returns, which is
  // after curl_easy_perform.
  Upload upload{&*text};
  CURL* c = curl.get();
  const auto url = endpoint_.url();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, envelope_from_.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, read_upload);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text->size()));
  if (!endpoint_.user.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, endpoint_.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, endpoint_.password.c_str());
  }
  if (!endpoint_.implicit_tls) {
    const bool credentials = !endpoint_.user.empty() || !endpoint_.password.empty();
    curl_easy_setopt(c, CURLOPT_USE_SSL, credentials ? CURLUSESSL_ALL : CURLUSESSL_TRY);
  }
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // Without NOSIGNAL libcurl may use signals for its timeouts, which does not mix with deliver
  // running on a worker thread.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(timeout_.count()));
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  // Progress callbacks stay off unless NOPROGRESS is 0; turning them on is what lets progress see
  // aborting_.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &aborting_);
  const auto rc = curl_easy_perform(c);
  // The error buffer's detail is preferred over the generic text for the code, and the SMTP reply
  // is appended when the server sent one, as in "... (server said 535)".
  if (rc != CURLE_OK) {
    long reply = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    // libcurl's messages name the server and the step, never the credentials.
    std::string what = error[0] ? error : curl_easy_strerror(rc);
    if (reply > 0) what += " (server said " + std::to_string(reply) + ")";
    throw std::runtime_error(what);
  }
}

}  // namespace qm::mail
