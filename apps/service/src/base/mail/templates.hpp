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

// Sent to the new address of an e-mail change: the link applies it.
Message email_change_mail(const std::string& to, const std::optional<std::string>& name,
                          const std::string& link, text::Language language);

// Sent to the former address once a change of address was confirmed.
Message email_changed_notice(const std::string& to, const std::optional<std::string>& name,
                             const std::string& new_address, text::Language language);

// The data export is ready; `link` opens the privacy page on it.
Message export_ready_mail(const std::string& to, const std::optional<std::string>& name,
                          const std::string& link, text::Language language);

// The last mail to an account's address: it has been deleted.
Message account_deleted_mail(const std::string& to, const std::optional<std::string>& name,
                             text::Language language);

}  // namespace qm::mail
