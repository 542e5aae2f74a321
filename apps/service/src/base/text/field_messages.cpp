#include "base/text/field_messages.hpp"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace qm::text {

namespace {

// The messages of reading a request body, which every domain raises.
constexpr Translation kReadingGerman[] = {
    {"This field cannot be empty.", "Dieses Feld darf nicht leer sein."},
    {"A text is expected.", "Hier wird ein Text erwartet."},
    {"A whole number is expected.", "Hier wird eine ganze Zahl erwartet."},
    {"True or false is expected.", "Hier wird true oder false erwartet."},
    {"This field cannot be changed here.", "Dieses Feld lässt sich hier nicht ändern."},
    {"Please fill in this field.", "Bitte fülle dieses Feld aus."},
    {"Please enter a valid date.", "Bitte gib ein gültiges Datum ein."},
    {"A date YYYY-MM-DD is expected.", "Hier wird ein Datum im Format JJJJ-MM-TT erwartet."},
    {"A time HH:MM is expected.", "Hier wird eine Uhrzeit im Format HH:MM erwartet."},
    {"An ISO-8601 time is expected.", "Hier wird ein Zeitpunkt nach ISO 8601 erwartet."},
    {"The request body is not a JSON object.", "Der Inhalt der Anfrage ist kein JSON-Objekt."},
    // The storage out of reach for a moment
    {"Your data cannot be reached right now. Please try again in a moment.",
     "Deine Daten sind gerade nicht erreichbar. Bitte versuche es gleich noch einmal."},
};

// Filled while the service starts and read by every answer after, so a
// reader lock keeps lookups from waiting on one another.
class Catalogue {
 public:
  Catalogue() { add(kReadingGerman); }
  void add(std::span<const Translation> messages) {
    std::unique_lock lock(mutex_);
    for (const auto& m : messages) texts_.emplace(m.english, m.translated);
  }
  std::string find(std::string_view english) const {
    std::shared_lock lock(mutex_);
    const auto found = texts_.find(english);
    return std::string(found == texts_.end() ? english : found->second);
  }

 private:
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::string_view, std::string_view> texts_;
};

Catalogue& german() {
  static Catalogue catalogue;
  return catalogue;
}

}  // namespace

std::string localize(std::string_view english, Language language) {
  if (language != Language::de) return std::string(english);
  return german().find(english);
}

void add_german(std::span<const Translation> messages) {
  german().add(messages);
}

}  // namespace qm::text
