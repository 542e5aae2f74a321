/*
 * Hooks the auth domain into the installer: its routes onto the shared router, its purge and
 * rate-limit sweeps onto the installer's sweep list, and German texts for its messages.
 */
#include "auth/install.hpp"

#include "auth/rate_limiter.hpp"
#include "auth/routes.hpp"
#include "auth/store.hpp"
#include "purge/purge_job.hpp"

namespace qm::auth {

namespace {

// German texts, keyed by the message ids the routes answer with.
constexpr text::Translation kGerman[] = {
    {message::kEmailTaken, "Diese E-Mail-Adresse wird bereits verwendet."},
    {message::kCredentialsWrong, "E-Mail-Adresse oder Passwort stimmen nicht."},
    {message::kResetLinkInvalid,
     "Dieser Link zum Zurücksetzen ist abgelaufen oder wurde schon benutzt."},
    {message::kDeviceNameInvalid, "Bitte gib einen Gerätenamen mit höchstens 255 Zeichen an."},
};

}  // namespace

void install(app::Installer& in) {
  register_routes(in.router, in.services);
  // Appended after whatever sweeps other domains already added.
  for (auto& sweep : purge_sweeps()) in.sweeps.push_back(std::move(sweep));
  for (auto& sweep : rate_limit_sweeps()) in.sweeps.push_back(std::move(sweep));
  in.messages(kGerman);
}

}  // namespace qm::auth
