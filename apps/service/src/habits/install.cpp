/*
 * Wires the habits domain into the service: one export named habits over its four tables, its
 * routes, feed and replay handlers, the /habits root for batches, and German texts for its
 * messages.
 */
#include "habits/install.hpp"

#include "exports/exporters.hpp"
#include "habits/routes.hpp"
#include "habits/store.hpp"
#include "sync/feed.hpp"
#include "sync/idempotency.hpp"

namespace qm::habits {

namespace {

// Each pair maps an English message, matched exactly as the habit code writes it, to its German
// text. Rewording a message in the code needs the same change here to keep the match.
constexpr text::Translation kGerman[] = {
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
    {"Please choose daily, weekly or monthly.", "Bitte wähle täglich, wöchentlich oder monatlich."},
    {"Please enter a whole number from 1 to 99.", "Bitte gib eine ganze Zahl von 1 bis 99 ein."},
    {"An entry id is expected.", "Hier wird die id des Eintrags erwartet."},
    {"This is not a valid period for the habit.",
     "Das ist kein gültiger Zeitraum für diese Gewohnheit."},
    {"This day is outside the active period of the habit.",
     "Dieser Tag liegt außerhalb des aktiven Zeitraums der Gewohnheit."},
    {"This value is outside the allowed range.",
     "Dieser Wert liegt außerhalb des erlaubten Bereichs."},
};

}  // namespace

void install(app::Installer& in) {
  // The tables are listed by name and must match the table names in this domain's migration.
  in.exporters.add(exports::table_exporter(
      "habits", {"habits", "habit_schedules", "habit_archive_periods", "habit_entries"}));
  register_routes(in.router, in.services);
  register_feed(in.feed);
  register_replays(in.replays);
  in.batch_roots.emplace_back("/habits");
  in.messages(kGerman);
}

}  // namespace qm::habits
