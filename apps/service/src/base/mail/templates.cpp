/*
 * Builds the plain-text messages the service sends, one function per occasion, each filling to,
 * subject and body. Language::de selects German text and any other value English. Every body opens
 * with greeting, which ends in a comma, so the next paragraph starts in lower case, and every body
 * closes with the same one-line signature. Links and addresses are pasted in unchanged and, except
 * the new address in the change notice, each stands alone between blank lines. The durations named
 * in the texts (24 hours, 60 minutes, 7 days) are plain words in the strings; nothing here reads
 * them from settings.
 */
#include "base/mail/templates.hpp"

namespace qm::mail {

namespace {

// Only Language::de gives German; every other value falls to English. No name gives "Hello,", a
// name "X" gives "Hello X,"; the name is inserted as given, with no trimming or escaping.
std::string greeting(const std::optional<std::string>& name, text::Language l) {
  if (l == text::Language::de) return name ? "Hallo " + *name + "," : "Hallo,";
  return name ? "Hello " + *name + "," : "Hello,";
}

}  // namespace

// Used at registration and on request; the same text serves both, so it must not speak of one
// occasion only.
Message confirmation_mail(const std::string& to, const std::optional<std::string>& name,
                          const std::string& link, text::Language l) {
  Message m;
  m.to = to;
  // The subject and body must stay in the same language branch; greeting is passed l as well so
  // the greeting matches the rest.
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

// Carries two links: web_link first, then app_link, which opens the same page in the desktop
// program; both are inserted unchecked.
Message reset_mail(const std::string& to, const std::optional<std::string>& name,
                   const std::string& web_link, const std::string& app_link, text::Language l) {
  Message m;
  m.to = to;
  // The body tells the reader that ignoring the mail keeps the password unchanged, which is why it
  // names no account details beyond the greeting.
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

// to here is the new address, not the account's current one; the body says the current address
// stays until the link is used.
Message email_change_mail(const std::string& to, const std::optional<std::string>& name,
                          const std::string& link, text::Language l) {
  Message m;
  m.to = to;
  if (l == text::Language::de) {
    m.subject = "Bestätige deine neue E-Mail-Adresse für Quillmoor";
    m.body = greeting(name, l) +
             "\n\ndu möchtest dich bei Quillmoor künftig mit dieser Adresse anmelden. Bestätige "
             "sie mit diesem Link:\n\n" +
             link +
             "\n\nDer Link ist 24 Stunden gültig. Bis dahin bleibt deine bisherige Adresse, wie "
             "sie ist. Wenn du das nicht warst, ignoriere diese E-Mail einfach.\n\nQuillmoor\n";
  } else {
    m.subject = "Confirm your new email address for Quillmoor";
    m.body = greeting(name, l) +
             "\n\nyou would like to sign in to Quillmoor with this address from now on. Confirm "
             "it with this link:\n\n" +
             link +
             "\n\nThe link is valid for 24 hours. Until then your current address stays as it "
             "is. If this was not you, simply ignore this email.\n\nQuillmoor\n";
  }
  return m;
}

// to is the former address and new_address is written into the body verbatim, in mid-sentence
// rather than on its own line.
Message email_changed_notice(const std::string& to, const std::optional<std::string>& name,
                             const std::string& new_address, text::Language l) {
  Message m;
  m.to = to;
  if (l == text::Language::de) {
    m.subject = "Deine Quillmoor-E-Mail-Adresse wurde geändert";
    m.body = greeting(name, l) + "\n\ndu meldest dich bei Quillmoor ab jetzt mit " + new_address +
             " an. Diese Adresse erhält keine Nachrichten mehr von uns.\n\nWenn du das nicht "
             "warst, schreib uns bitte sofort über die Support-Seite.\n\nQuillmoor\n";
  } else {
    m.subject = "Your Quillmoor email address was changed";
    m.body = greeting(name, l) + "\n\nfrom now on you sign in to Quillmoor with " + new_address +
             ". This address will not receive messages from us any more.\n\nIf this was not "
             "you, please write to us right away through the support page.\n\nQuillmoor\n";
  }
  return m;
}

// link is inserted unchanged; the body promises availability for 7 days.
Message export_ready_mail(const std::string& to, const std::optional<std::string>& name,
                          const std::string& link, text::Language l) {
  Message m;
  m.to = to;
  if (l == text::Language::de) {
    m.subject = "Dein Quillmoor-Datenexport ist fertig";
    m.body = greeting(name, l) +
             "\n\ndein Archiv mit allen deinen Daten liegt bereit. Du kannst es hier "
             "herunterladen:\n\n" +
             link +
             "\n\nDer Download bleibt 7 Tage verfügbar, danach wird die Datei gelöscht.\n\n"
             "Quillmoor\n";
  } else {
    m.subject = "Your Quillmoor data export is ready";
    m.body = greeting(name, l) +
             "\n\nyour archive with all your data is ready. You can download it here:\n\n" + link +
             "\n\nThe download stays available for 7 days; after that the file is deleted.\n\n"
             "Quillmoor\n";
  }
  return m;
}

// Takes no link, since the account it names no longer exists; the caller supplies the address and
// name it still knows.
Message account_deleted_mail(const std::string& to, const std::optional<std::string>& name,
                             text::Language l) {
  Message m;
  m.to = to;
  if (l == text::Language::de) {
    m.subject = "Dein Quillmoor-Konto wurde gelöscht";
    m.body = greeting(name, l) +
             "\n\ndein Konto und alle deine Daten sind endgültig gelöscht, und du bist auf allen "
             "Geräten abgemeldet. Danke für die Zeit, die du mit Quillmoor verbracht hast.\n\n"
             "Quillmoor\n";
  } else {
    m.subject = "Your Quillmoor account has been deleted";
    m.body = greeting(name, l) +
             "\n\nyour account and all your data are deleted for good, and you are signed out on "
             "every device. Thank you for the time you spent with Quillmoor.\n\nQuillmoor\n";
  }
  return m;
}

}  // namespace qm::mail
