#include "base/text/language.hpp"

#include <cctype>
#include <string>

namespace qm::text {

Language from_locale(std::string_view locale) {
  if (locale.size() >= 2 && std::tolower(static_cast<unsigned char>(locale[0])) == 'd' &&
      std::tolower(static_cast<unsigned char>(locale[1])) == 'e' &&
      (locale.size() == 2 || locale[2] == '-' || locale[2] == '_')) {
    return Language::de;
  }
  return Language::en;
}

Language from_accept_language(std::string_view header) {
  // Entries in the order sent; quality values are honoured only as "q=0 means no".
  while (!header.empty()) {
    const auto comma = header.find(',');
    auto entry = header.substr(0, comma);
    header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    const auto semi = entry.find(';');
    const auto tag = entry.substr(0, semi);
    if (semi != std::string_view::npos &&
        entry.substr(semi).find("q=0") != std::string_view::npos &&
        entry.substr(semi).find("q=0.") == std::string_view::npos) {
      continue;
    }
    if (from_locale(tag) == Language::de) return Language::de;
    if (tag.size() >= 2 && (tag.substr(0, 2) == "en" || tag.substr(0, 2) == "EN"))
      return Language::en;
  }
  return Language::en;
}

const char* locale_of(Language language) {
  return language == Language::de ? "de" : "en";
}

const char* message(Message id, Language l) {
  const bool de = l == Language::de;
  switch (id) {
    case Message::required:
      return de ? "Bitte fülle dieses Feld aus." : "Please fill in this field.";
    case Message::email_invalid:
      return de ? "Bitte gib eine gültige E-Mail-Adresse ein."
                : "Please enter a valid email address.";
    case Message::password_too_short:
      return de ? "Verwende mindestens 10 Zeichen." : "Use at least 10 characters.";
    case Message::password_too_long:
      return de ? "Verwende höchstens 255 Zeichen." : "Use at most 255 characters.";
    case Message::passwords_differ:
      return de ? "Die Passwörter stimmen nicht überein." : "The passwords do not match.";
    case Message::name_too_long:
      return de ? "Bitte halte deinen Namen unter 80 Zeichen."
                : "Please keep your name under 80 characters.";
    case Message::timezone_unknown:
      return de ? "Bitte wähle eine Zeitzone aus der Liste."
                : "Please choose a time zone from the list.";
    case Message::terms_required:
      return de ? "Bitte stimme den Bedingungen zu, um fortzufahren."
                : "Please accept the terms to continue.";
    case Message::email_taken:
      return de ? "Diese E-Mail-Adresse wird bereits verwendet."
                : "This email address is already in use.";
    case Message::credentials_wrong:
      return de ? "E-Mail-Adresse oder Passwort stimmen nicht."
                : "The email address or password is not correct.";
    case Message::reset_link_invalid:
      return de ? "Dieser Link zum Zurücksetzen ist abgelaufen oder wurde schon benutzt."
                : "This reset link has expired or was already used.";
    case Message::locale_unknown:
      return de ? "Bitte wähle Englisch oder Deutsch." : "Please choose English or German.";
    case Message::theme_unknown:
      return de ? "Bitte wähle eine der Farbwelten." : "Please choose one of the colour worlds.";
    case Message::font_scale_unknown:
      return de ? "Bitte wähle 90, 100, 110 oder 125 Prozent."
                : "Please choose 90, 100, 110 or 125 percent.";
    case Message::wrong_type:
      return de ? "Dieser Wert hat nicht die erwartete Form."
                : "This value does not have the expected form.";
    case Message::not_changeable:
      return de ? "Dieses Feld lässt sich hier nicht ändern."
                : "This field cannot be changed here.";
    case Message::device_name_invalid:
      return de ? "Bitte gib einen Gerätenamen mit höchstens 255 Zeichen an."
                : "Please give a device name of at most 255 characters.";
    case Message::settings_too_large:
      return de ? "Diese Einstellungen sind zu umfangreich, um sie zu speichern."
                : "These settings are too large to save.";
  }
  return "";
}

}  // namespace qm::text
