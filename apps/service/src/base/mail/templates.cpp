#include "base/mail/templates.hpp"

namespace qm::mail {

namespace {

std::string greeting(const std::optional<std::string>& name, text::Language l) {
  if (l == text::Language::de) return name ? "Hallo " + *name + "," : "Hallo,";
  return name ? "Hello " + *name + "," : "Hello,";
}

}  // namespace

Message confirmation_mail(const std::string& to, const std::optional<std::string>& name,
                          const std::string& link, text::Language l) {
  Message m;
  m.to = to;
  if (l == text::Language::de) {
    m.subject = "Bestätige deine E-Mail-Adresse für Quillmoor";
    m.body =
        greeting(name, l) +
        "\n\nschön, dass du da bist. Bitte bestätige deine E-Mail-Adresse mit diesem Link:\n\n" +
        link +
        "\n\nDer Link ist 24 Stunden gültig. Wenn du kein Konto bei Quillmoor angelegt hast, "
        "kannst du diese E-Mail einfach ignorieren.\n\nQuillmoor\n";
  } else {
    m.subject = "Confirm your email address for Quillmoor";
    m.body = greeting(name, l) +
             "\n\nwelcome to Quillmoor. Please confirm your email address with this link:\n\n" +
             link +
             "\n\nThe link is valid for 24 hours. If you did not create a Quillmoor account, you "
             "can simply ignore this email.\n\nQuillmoor\n";
  }
  return m;
}

Message reset_mail(const std::string& to, const std::optional<std::string>& name,
                   const std::string& web_link, const std::string& app_link, text::Language l) {
  Message m;
  m.to = to;
  if (l == text::Language::de) {
    m.subject = "Setze dein Quillmoor-Passwort zurück";
    m.body = greeting(name, l) +
             "\n\njemand (hoffentlich du) möchte das Passwort deines Quillmoor-Kontos ändern. "
             "Wähle hier ein neues Passwort:\n\n" +
             web_link + "\n\nOder öffne die Seite direkt in der Quillmoor-App:\n\n" + app_link +
             "\n\nDer Link ist 60 Minuten gültig und funktioniert nur einmal. Wenn du nichts "
             "angefordert hast, bleibt dein Passwort, wie es ist.\n\nQuillmoor\n";
  } else {
    m.subject = "Reset your Quillmoor password";
    m.body = greeting(name, l) +
             "\n\nsomeone (hopefully you) asked to change the password of your Quillmoor "
             "account. Choose a new password here:\n\n" +
             web_link + "\n\nOr open the page right in the Quillmoor app:\n\n" + app_link +
             "\n\nThe link is valid for 60 minutes and works once. If you did not ask for this, "
             "your password stays as it is.\n\nQuillmoor\n";
  }
  return m;
}

}  // namespace qm::mail
