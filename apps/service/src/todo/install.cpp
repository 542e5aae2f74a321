#include "todo/install.hpp"

#include "exports/exporters.hpp"
#include "sync/feed.hpp"
#include "sync/idempotency.hpp"
#include "todo/routes.hpp"
#include "todo/store.hpp"

namespace qm::todo {

namespace {

// Each key must match the English message the board's code answers with exactly, character for
// character, including the curly quotes.
constexpr text::Translation kGerman[] = {
    {"No such to-do.", "Diese Aufgabe gibt es nicht."},
    {"This to-do no longer exists.", "Diese Aufgabe gibt es nicht mehr."},
    {"There is no such list.", "Diese Liste gibt es nicht."},
    {"Please keep the title under 200 characters.", "Bitte halte den Titel unter 200 Zeichen."},
    {"Please keep the note under 2,000 characters.", "Bitte halte die Notiz unter 2.000 Zeichen."},
    {"The kind is one of todo, appointment, birthday and reminder.",
     "Die Art ist todo, appointment, birthday oder reminder."},
    {"The priority is one of high, normal and low.", "Die Priorität ist high, normal oder low."},
    {"A reminder is at most a week before.", "Eine Erinnerung kommt höchstens eine Woche vorher."},
    {"The position is too large.", "Die Position ist zu groß."},
    {"A time needs a day.", "Eine Uhrzeit braucht einen Tag."},
    {"A reminder needs a time.", "Eine Erinnerung braucht eine Uhrzeit."},
    {"A birthday needs its day.", "Ein Geburtstag braucht seinen Tag."},
    {"Only to-dos can stand in “Today only this”.",
     "Nur Aufgaben können unter „Heute nur das“ stehen."},
    {"That day is too far away.", "Dieser Tag liegt zu weit entfernt."},
};

}  // namespace

void install(app::Installer& in) {
  // The export covers lists, to-dos, steps and days by their table names.
  in.exporters.add(
      exports::table_exporter("todo", {"todo_lists", "todos", "todo_steps", "todo_days"}));
  register_routes(in.router, in.services);
  register_feed(in.feed);
  register_replays(in.replays);
  in.batch_roots.emplace_back("/todo");
  in.messages(kGerman);
}

}  // namespace qm::todo
