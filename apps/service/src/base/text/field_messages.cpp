#include "base/text/field_messages.hpp"

#include <string>
#include <unordered_map>

namespace qm::text {

namespace {

using Catalogue = std::unordered_map<std::string, std::string>;

Catalogue german() {
  Catalogue c{
      // Reading a request body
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
      // To-dos
      {"No such to-do.", "Diese Aufgabe gibt es nicht."},
      {"This to-do no longer exists.", "Diese Aufgabe gibt es nicht mehr."},
      {"There is no such list.", "Diese Liste gibt es nicht."},
      {"Please keep the title under 200 characters.", "Bitte halte den Titel unter 200 Zeichen."},
      {"Please keep the note under 2,000 characters.",
       "Bitte halte die Notiz unter 2.000 Zeichen."},
      {"The kind is one of todo, appointment, birthday and reminder.",
       "Die Art ist todo, appointment, birthday oder reminder."},
      {"The priority is one of high, normal and low.", "Die Priorität ist high, normal oder low."},
      {"A reminder is at most a week before.",
       "Eine Erinnerung kommt höchstens eine Woche vorher."},
      {"The position is too large.", "Die Position ist zu groß."},
      {"A study link has a task_id, a topic_id and a topic_name.",
       "Ein Lernverweis hat eine task_id, eine topic_id und einen topic_name."},
      {"A time needs a day.", "Eine Uhrzeit braucht einen Tag."},
      {"A reminder needs a time.", "Eine Erinnerung braucht eine Uhrzeit."},
      {"A birthday needs its day.", "Ein Geburtstag braucht seinen Tag."},
      {"Only to-dos can stand in “Today only this”.",
       "Nur Aufgaben können unter „Heute nur das“ stehen."},
      {"That day is too far away.", "Dieser Tag liegt zu weit entfernt."},
      // Habits
      {"No such habit.", "Diese Gewohnheit gibt es nicht."},
      {"No such schedule.", "Diesen Rhythmus gibt es nicht."},
      {"The end lies before the start.", "Das Ende liegt vor dem Anfang."},
      {"A whole number from 1 to 200 is expected.",
       "Hier wird eine ganze Zahl von 1 bis 200 erwartet."},
      {"This cursor is not valid.", "Diese Fortsetzungsmarke ist ungültig."},
      {"A list of habits and their order is expected.",
       "Hier wird eine Liste der Gewohnheiten mit ihrer Reihenfolge erwartet."},
      {"Each habit needs its id and a whole sort_order from 0.",
       "Jede Gewohnheit braucht ihre id und eine ganze sort_order ab 0."},
      {"Please use at most 120 characters.", "Bitte verwende höchstens 120 Zeichen."},
      {"This icon is not known.", "Dieses Symbol ist nicht bekannt."},
      {"Please choose daily, weekly or monthly.",
       "Bitte wähle täglich, wöchentlich oder monatlich."},
      {"Please enter a whole number from 1 to 99.", "Bitte gib eine ganze Zahl von 1 bis 99 ein."},
      {"An entry id is expected.", "Hier wird die id des Eintrags erwartet."},
      {"This is not a valid period for the habit.",
       "Das ist kein gültiger Zeitraum für diese Gewohnheit."},
      {"This day is outside the active period of the habit.",
       "Dieser Tag liegt außerhalb des aktiven Zeitraums der Gewohnheit."},
      {"This value is outside the allowed range.",
       "Dieser Wert liegt außerhalb des erlaubten Bereichs."},
      // Batches and repeated writes
      {"Each mutation is an object.", "Jede Änderung ist ein Objekt."},
      {"The method is one of POST, PUT, PATCH and DELETE.",
       "Die Methode ist POST, PUT, PATCH oder DELETE."},
      {"This path is not valid.", "Dieser Pfad ist ungültig."},
      {"A list of mutations is expected.", "Hier wird eine Liste von Änderungen erwartet."},
      {"At most 100 mutations fit in a batch.", "In einen Stapel passen höchstens 100 Änderungen."},
      {"A page holds 1 to 500 rows.", "Eine Seite fasst 1 bis 500 Zeilen."},
      {"This id was used for another change.",
       "Diese id wurde schon für eine andere Änderung verwendet."},
      {"An idempotency key has at most 128 characters.",
       "Ein Idempotency-Key hat höchstens 128 Zeichen."},
      {"Send this change directly with its Idempotency-Key.",
       "Sende diese Änderung direkt mit ihrem Idempotency-Key."},
  };
  for (const auto& [key, max] : {std::pair{"mutation_id", 128}, std::pair{"method", 8},
                                 std::pair{"path", 2048}, std::pair{"client_time", 64}}) {
    const auto n = std::to_string(max);
    c.emplace(
        std::string("A text ") + key + " of at most " + n + " characters is expected.",
        std::string("Hier wird ein Text ") + key + " mit höchstens " + n + " Zeichen erwartet.");
  }
  return c;
}

}  // namespace

std::string localize(std::string_view english, Language language) {
  if (language != Language::de) return std::string(english);
  static const Catalogue catalogue = german();
  const auto found = catalogue.find(std::string(english));
  return found == catalogue.end() ? std::string(english) : found->second;
}

}  // namespace qm::text
