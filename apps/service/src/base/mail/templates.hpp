#pragma once

#include <optional>
#include <string>

#include "base/mail/mailer.hpp"
#include "base/text/language.hpp"

namespace qm::mail {

// The confirmation mail sent at registration and on request.
Message confirmation_mail(const std::string& to, const std::optional<std::string>& name,
                          const std::string& link, text::Language language);

// The password-reset mail; `app_link` opens the same page in the desktop program.
Message reset_mail(const std::string& to, const std::optional<std::string>& name,
                   const std::string& web_link, const std::string& app_link,
                   text::Language language);

}  // namespace qm::mail
