/*
 * Wires the little-wins domain into the application installer. It registers an export of the
 * domain's three tables, its HTTP routes and idempotent replays, its tombstone purge sweeps and
 * the /wins batch root, and it supplies German texts for its English messages.
 */
#include "wins/install.hpp"

#include "exports/exporters.hpp"
#include "wins/routes.hpp"
#include "wins/rules.hpp"
#include "wins/store.hpp"

namespace qm::wins {

namespace {

// Each entry is keyed by the exact English text sent in a refusal, so a key must match the message
// wording character for character.
constexpr text::Translation kGerman[] = {
    {"Please use at most 500 characters.", "Bitte verwende höchstens 500 Zeichen."},
    {"Please use at most 60 characters.", "Bitte verwende höchstens 60 Zeichen."},
    {"There is no such jar.", "Dieses Glas gibt es nicht."},
    {"No such jar.", "Dieses Glas gibt es nicht."},
    {"No such little win.", "Diesen kleinen Erfolg gibt es nicht."},
    {"This jar is full: 30 little wins.", "Dieses Glas ist voll: 30 kleine Erfolge."},
    {"This jar is complete and stays on your shelf as it is.",
     "Dieses Glas ist fertig und bleibt so, wie es ist, in deinem Regal."},
    {"This little win was deleted and cannot be restored.",
     "Dieser kleine Erfolg wurde gelöscht und lässt sich nicht wiederherstellen."},
};

}  // namespace

void install(app::Installer& in) {
  // The exported tables are the three that the migration creates.
  in.exporters.add(
      exports::table_exporter("little_wins", {"wins_jars", "wins_memories", "wins_state"}));
  register_routes(in.router, in.services);
  register_replays(in.replays);
  for (auto& sweep : purge_sweeps()) in.sweeps.push_back(std::move(sweep));
  in.batch_roots.emplace_back("/wins");
  in.messages(kGerman);
}

}  // namespace qm::wins
