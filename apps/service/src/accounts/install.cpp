/*
 * Wires the account domain into the service. It registers the profile and change routes, adds
 * German texts for the account messages, schedules removal of old pending address changes, and
 * adds two sections to the personal data export. Each exporter reads the account row by id and
 * yields null when the row is gone.
 */
#include "accounts/install.hpp"

#include "accounts/changes.hpp"
#include "accounts/routes.hpp"
#include "accounts/rules.hpp"
#include "accounts/store.hpp"
#include "base/util/clock.hpp"
#include "exports/exporters.hpp"
#include "purge/purge_job.hpp"

namespace qm::accounts {

namespace {

// German texts keyed by the message constants and handed to the installer's messages. A message
// missing from this table has no German text here.
constexpr text::Translation kGerman[] = {
    {message::kRequired, "Bitte fülle dieses Feld aus."},
    {message::kEmailInvalid, "Bitte gib eine gültige E-Mail-Adresse ein."},
    {message::kPasswordTooShort, "Verwende mindestens 10 Zeichen."},
    {message::kPasswordTooLong, "Verwende höchstens 255 Zeichen."},
    {message::kPasswordsDiffer, "Die Passwörter stimmen nicht überein."},
    {message::kNameTooLong, "Bitte halte deinen Namen unter 80 Zeichen."},
    {message::kTimezoneUnknown, "Bitte wähle eine Zeitzone aus der Liste."},
    {message::kTermsRequired, "Bitte stimme den Bedingungen zu, um fortzufahren."},
    {message::kLocaleUnknown, "Bitte wähle Englisch oder Deutsch."},
    {message::kThemeUnknown, "Bitte wähle eine der Farbwelten."},
    {message::kFontScaleUnknown, "Bitte wähle 90, 100, 110 oder 125 Prozent."},
    {message::kWrongType, "Dieser Wert hat nicht die erwartete Form."},
    {message::kNotChangeable, "Dieses Feld lässt sich hier nicht ändern."},
    {message::kSettingsTooLarge, "Diese Einstellungen sind zu umfangreich, um sie zu speichern."},
    {message::kPasswordWrong, "Das Passwort stimmt nicht."},
    {message::kEmailUnchanged, "Das ist bereits deine E-Mail-Adresse."},
    {message::kConfirmationWrong, "Gib LÖSCHEN ein, um zu bestätigen."},
};

// The account as the person knows it, and how they set things up; never the
// password's hash or anything of signing in.
exports::Exporter account_exporter() {
  // Names the users table for this section and lists its fields one by one, so columns not listed,
  // such as the password hash, stay out of the export.
  return {"account", {"users"}, [](db::Session& s, const std::string& user) {
            const auto account = find_by_id(s, user);
            if (!account) return boost::json::value(nullptr);
            return boost::json::value{
                {"id", account->id},
                {"email", account->email},
                {"name", account->name ? boost::json::value(*account->name) : nullptr},
                {"email_verified", account->email_verified_at.has_value()},
                {"locale", account->locale},
                {"timezone", account->timezone},
                {"role", account->role},
                {"created_at", account->created_at},
                {"updated_at", account->updated_at},
            };
          }};
}

exports::Exporter settings_exporter() {
  // Lists no tables, unlike the account section, although it reads the same account row through
  // find_by_id.
  return {"settings", {}, [](db::Session& s, const std::string& user) {
            const auto account = find_by_id(s, user);
            if (!account) return boost::json::value(nullptr);
            return boost::json::value{
                {"theme", account->theme},
                {"font_scale", account->font_scale},
                {"preferences", account->preferences},
                {"onboarding", account->onboarding},
            };
          }};
}

}  // namespace

void install(app::Installer& in) {
  register_routes(in.router, in.services);
  register_change_routes(in.router, in.services);
  in.messages(kGerman);
  // A link kept a week past its expiry still reads "expired" when clicked late.
  in.sweeps.push_back({"e-mail changes", "email_changes", "user_id", "expires_at < ?", [] {
                         return std::vector<db::Value>{
                             util::format_utc(util::now() - std::chrono::hours(24 * 7))};
                       }});
  // The export gets two sections from this domain: account and settings.
  in.exporters.add(account_exporter());
  in.exporters.add(settings_exporter());
}

}  // namespace qm::accounts
