#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/mail/mailer.hpp"
#include "base/util/clock.hpp"

namespace qm::mail {

// Header text that cannot start another header: line breaks and other control
// characters become spaces, and anything beyond plain ASCII becomes an RFC 2047
// encoded word.
std::string header_text(std::string_view text);

// A bare address that is safe in a header and as an SMTP recipient: one "@",
// no spaces, controls, commas, angle brackets or quotes.
bool is_plain_address(std::string_view address);

// The address inside "Name <address>", or the whole text when it has no brackets;
// nullopt when that is no plain address.
std::optional<std::string> address_of(std::string_view mailbox);

// The whole message as sent: headers, a blank line and the body with CRLF line
// ends. `id` makes the Message-ID (the same on every attempt, so a receiver can
// tell a repeat). nullopt when the recipient is no plain address.
std::optional<std::string> format_message(const Message& message, const std::string& from,
                                          const std::string& id, util::Instant date);

}  // namespace qm::mail
