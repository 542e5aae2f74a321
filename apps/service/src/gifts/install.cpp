/*
 * Plugs the gift board into the application. Its four tables go to the table exporter under the
 * name gifts, its routes and replay handler go to the router and replay registry, its purge sweeps
 * go to the installer's sweeps, /gifts goes to the batch roots and its German messages go to the
 * installer. install only registers these; nothing here touches the database.
 */
#include "gifts/install.hpp"

#include "exports/exporters.hpp"
#include "gifts/routes.hpp"
#include "gifts/store.hpp"
#include "purge/purge_job.hpp"

namespace qm::gifts {

namespace {

// Pairs each English message raised by the gift routes and rules with its German text; the English
// side is the very string passed to refuse, fail or not_found.
constexpr text::Translation kGerman[] = {
    {"No such entry.", "Diesen Eintrag gibt es nicht."},
    {"This entry no longer exists.", "Diesen Eintrag gibt es nicht mehr."},
    {"The gift list is full.", "Die Geschenkeliste ist voll."},
    {"There is no such person.", "Diese Person gibt es nicht."},
    {"There is no such occasion.", "Diesen Anlass gibt es nicht."},
    {"Please use at most 40 characters.", "Bitte verwende höchstens 40 Zeichen."},
    {"Please use at most 80 characters.", "Bitte verwende höchstens 80 Zeichen."},
    {"Please use at most 200 characters.", "Bitte verwende höchstens 200 Zeichen."},
    {"Please use at most 500 characters.", "Bitte verwende höchstens 500 Zeichen."},
    {"Please use at most 1,000 characters.", "Bitte verwende höchstens 1.000 Zeichen."},
    {"Please use at most 2,000 characters.", "Bitte verwende höchstens 2.000 Zeichen."},
    {"A day from 1 to 31 is expected.", "Hier wird ein Tag von 1 bis 31 erwartet."},
    {"A month from 1 to 12 is expected.", "Hier wird ein Monat von 1 bis 12 erwartet."},
    {"A year with four digits is expected.", "Hier wird ein Jahr mit vier Ziffern erwartet."},
    {"Day and month go together.", "Tag und Monat gehören zusammen."},
    {"A link starting with http:// or https:// is expected.",
     "Hier wird ein Link erwartet, der mit http:// oder https:// beginnt."},
    {"The status is one of idea, bought, wrapped and given.",
     "Der Stand ist idea, bought, wrapped oder given."},
    {"An amount in cents from 0 to 999,999,999,999 is expected.",
     "Hier wird ein Betrag in Cent von 0 bis 999.999.999.999 erwartet."},
    {"A position from 0 is expected.", "Hier wird eine Position ab 0 erwartet."},
};

}  // namespace

void install(app::Installer& in) {
  in.exporters.add(exports::table_exporter(
      "gifts", {"gift_people", "gift_mentions", "gift_occasions", "gift_gifts"}));
  register_routes(in.router, in.services);
  register_replays(in.replays);
  // Each sweep is moved out of the list purge_sweeps returns and appended, so sweeps already
  // registered by other domains stay in place.
  for (auto& sweep : purge_sweeps()) in.sweeps.push_back(std::move(sweep));
  in.batch_roots.emplace_back("/gifts");
  in.messages(kGerman);
}

}  // namespace qm::gifts
