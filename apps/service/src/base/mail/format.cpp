/*
 * Builds the raw text of a plain-text mail. is_plain_address checks addresses, and address_of
 * splits the sender text into a display name and an address. header_text neutralises any free text
 * before it goes into a header.
 */
#include "base/mail/format.hpp"

#include <sodium.h>

namespace qm::mail {

std::string header_text(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  bool ascii = true;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // CR, LF and other controls become spaces, so "Hi\r\nBcc: x" stays on one header line.
    if (u < 0x20 || u == 0x7f) {
      clean.push_back(' ');
    } else {
      ascii = ascii && u < 0x80;
      clean.push_back(c);
    }
  }
  // "=?" in plain text could read as an encoded word; encoding it keeps it literal.
  if (ascii && clean.find("=?") == std::string::npos) return clean;
  // The encoded length counts the terminating NUL that sodium writes, hence the resize to the real
  // length below.
  std::string b64(sodium_base64_ENCODED_LEN(clean.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(b64.data(), b64.size(), reinterpret_cast<const unsigned char*>(clean.data()),
                    clean.size(), sodium_base64_VARIANT_ORIGINAL);
  b64.resize(std::char_traits<char>::length(b64.c_str()));
  return "=?UTF-8?B?" + b64 + "?=";
}

bool is_plain_address(std::string_view a) {
  // 254 characters is the longest address accepted.
  if (a.empty() || a.size() > 254) return false;
  const auto at = a.find('@');
  // Exactly one '@', with text on both sides of it.
  if (at == std::string_view::npos || at == 0 || at + 1 == a.size() ||
      a.find('@', at + 1) != std::string_view::npos) {
    return false;
  }
  for (const char c : a) {
    const auto u = static_cast<unsigned char>(c);
    // Space, bytes below it and DEL are rejected; bytes above 0x7f pass.
    if (u <= 0x20 || u == 0x7f || c == ',' || c == ';' || c == '<' || c == '>' || c == '"' ||
        c == '\\' || c == '(' || c == ')' || c == '[' || c == ']' || c == ':') {
      return false;
    }
  }
  return true;
}

std::optional<std::string> address_of(std::string_view mailbox) {
  const auto open = mailbox.rfind('<');
  if (open != std::string_view::npos) {
    if (mailbox.back() != '>') return std::nullopt;
    mailbox = mailbox.substr(open + 1, mailbox.size() - open - 2);
  }
  if (!is_plain_address(mailbox)) return std::nullopt;
  return std::string(mailbox);
}

std::optional<std::string> format_message(const Message& m, const std::string& from,
                                          const std::string& id, util::Instant date) {
  if (!is_plain_address(m.to)) return std::nullopt;
  const auto from_address = address_of(from);
  if (!from_address) return std::nullopt;
  const auto at = from_address->find('@');
  // The display name is whatever precedes the last '<', trimmed; for a bare address it is the
  // whole text, which is cleared below.
  std::string name = from.substr(0, std::min(from.rfind('<'), from.size()));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  if (name == *from_address) name.clear();
  std::string text;
  text += "From: " + (name.empty() ? "" : header_text(name) + " ") + "<" + *from_address + ">\r\n";
  text += "To: " + m.to + "\r\n";
  text += "Subject: " + header_text(m.subject) + "\r\n";
  text += "Date: " + util::format_http_date(date) + "\r\n";
  text += "Message-ID: <" + id + "@" + from_address->substr(at + 1) + ">\r\n";
  text += "MIME-Version: 1.0\r\n";
  text += "Content-Type: text/plain; charset=utf-8\r\n";
  text += "Content-Transfer-Encoding: 8bit\r\n\r\n";
  // CRLF and a bare LF both come out as CRLF, while a lone CR vanishes instead of ending a line.
  for (std::size_t i = 0; i < m.body.size(); ++i) {
    const char c = m.body[i];
    if (c == '\r') continue;  // every line end becomes one CRLF
    if (c == '\n') {
      text += "\r\n";
    } else {
      text.push_back(c);
    }
  }
  // A body without a final newline still ends in CRLF; an empty body already ends with the blank
  // line after the headers.
  if (!text.ends_with("\r\n")) text += "\r\n";
  return text;
}

}  // namespace qm::mail
