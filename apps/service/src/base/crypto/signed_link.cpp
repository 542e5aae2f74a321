#include "base/crypto/signed_link.hpp"

#include <charconv>

#include "base/crypto/crypto.hpp"

namespace qm::crypto {

namespace {

std::string signed_text(std::string_view purpose, std::string_view subject, std::int64_t expires) {
  // Separated by a byte none of the parts may hold, so no two different
  // links sign the same text.
  std::string text(purpose);
  text += '\n';
  text += subject;
  text += '\n';
  text += std::to_string(expires);
  return text;
}

}  // namespace

LinkSignature sign_link(std::string_view key, std::string_view purpose, std::string_view subject,
                        std::int64_t expires) {
  return {expires, mac(key, signed_text(purpose, subject, expires))};
}

LinkCheck check_link(std::string_view key, std::string_view purpose, std::string_view subject,
                     std::string_view expires, std::string_view signature, std::int64_t now) {
  std::int64_t at = 0;
  const auto* end = expires.data() + expires.size();
  const auto [ptr, ec] = std::from_chars(expires.data(), end, at);
  if (ec != std::errc{} || ptr != end || expires.empty() || expires.front() == '-' ||
      subject.find('\n') != std::string_view::npos) {
    return LinkCheck::tampered;
  }
  // The canonical spelling only: "0123" would sign as "123".
  if (std::to_string(at) != expires) return LinkCheck::tampered;
  if (!constant_time_equal(mac(key, signed_text(purpose, subject, at)), signature)) {
    return LinkCheck::tampered;
  }
  return at <= now ? LinkCheck::expired : LinkCheck::valid;
}

}  // namespace qm::crypto
