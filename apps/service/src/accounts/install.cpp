#include "accounts/install.hpp"

#include "accounts/routes.hpp"
#include "accounts/rules.hpp"

namespace qm::accounts {

namespace {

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
};

}  // namespace

void install(app::Installer& in) {
  register_routes(in.router, in.services);
  in.messages(kGerman);
}

}  // namespace qm::accounts
