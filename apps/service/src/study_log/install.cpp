/*
 * Plugs the study log into the application: it registers an exporter for the log's two tables, the
 * log's HTTP routes, the "/study-log" batch root and German texts for the messages the log's
 * routes and rules raise.
 */
#include "study_log/install.hpp"

#include "exports/exporters.hpp"
#include "study_log/routes.hpp"

namespace qm::study_log {

namespace {

// Pairs each English message text used by the log's routes and rules with its German wording; a
// new message text in those files needs its own pair here.
constexpr text::Translation kGerman[] = {
    {"No such entry.", "Diesen Eintrag gibt es nicht."},
    {"The study log is full.", "Dein Lernprotokoll ist voll."},
    {"The source is timer or manual.", "Die Quelle ist timer oder manual."},
    {"A length from 1 to 43,200 seconds is expected.",
     "Hier wird eine Dauer von 1 bis 43.200 Sekunden erwartet."},
    {"A session cannot end in the future.", "Eine Lerneinheit kann nicht in der Zukunft enden."},
    {"Please use at most 80 characters.", "Bitte verwende höchstens 80 Zeichen."},
    {"Please use at most 120 characters.", "Bitte verwende höchstens 120 Zeichen."},
    {"Please use at most 2,000 characters.", "Bitte verwende höchstens 2.000 Zeichen."},
    {"A goal from 30 to 6,000 minutes is expected.",
     "Hier wird ein Ziel von 30 bis 6.000 Minuten erwartet."},
    {"Sessions from the Study Desk only take a review here.",
     "Bei Lerneinheiten vom Lernschreibtisch kannst du hier nur den Rückblick ändern."},
    {"The end lies before the start.", "Das Ende liegt vor dem Anfang."},
};

}  // namespace

void install(app::Installer& in) {
  // The export takes both tables, so an account's weekly goal travels with its entries.
  in.exporters.add(
      exports::table_exporter("study_log", {"study_log_entries", "study_log_settings"}));
  register_routes(in.router, in.services);
  in.batch_roots.emplace_back("/study-log");
  in.messages(kGerman);
}

}  // namespace qm::study_log
