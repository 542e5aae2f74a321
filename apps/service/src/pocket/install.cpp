/*
 * Installs the pocket into the application. It adds an exporter for the pocket_items table, the
 * HTTP routes and replay documents, the purge sweeps, "/pocket" as a batch root, and German texts
 * for the messages this domain reports.
 */
#include "pocket/install.hpp"

#include "exports/exporters.hpp"
#include "pocket/routes.hpp"
#include "pocket/store.hpp"

namespace qm::pocket {

namespace {

// Pairs of an English message and its German text. The English side has to match exactly the
// strings thrown by the pocket routes and rules, or the message stays untranslated.
constexpr text::Translation kGerman[] = {
    {"No such entry.", "Diesen Eintrag gibt es nicht."},
    {"This entry no longer exists.", "Diesen Eintrag gibt es nicht mehr."},
    {"Please use at most 1,000 characters.", "Bitte verwende höchstens 1.000 Zeichen."},
    {"The target is one of todo, habit, budget, study and gift.",
     "Das Ziel ist todo, habit, budget, study oder gift."},
};

}  // namespace

void install(app::Installer& in) {
  in.exporters.add(exports::table_exporter("pocket", {"pocket_items"}));
  register_routes(in.router, in.services);
  register_replays(in.replays);
  // The sweeps are moved into the installer's shared list, next to those of other domains.
  for (auto& sweep : purge_sweeps()) in.sweeps.push_back(std::move(sweep));
  in.batch_roots.emplace_back("/pocket");
  in.messages(kGerman);
}

}  // namespace qm::pocket
