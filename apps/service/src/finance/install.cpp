/*
 * Wires the budget planner into the service at start-up. It registers an exporter over the
 * planner's ten tables, the planner's routes and feed, "/finance" as a batch root, German texts
 * for the planner's problem messages, and a recurring auto-booking job. The job's lambda holds a
 * reference to the service's database, so the installer's services must outlive every run.
 */
#include "finance/install.hpp"

#include <algorithm>

#include "exports/exporters.hpp"
#include "finance/actions.hpp"
#include "finance/routes.hpp"
#include "finance/store.hpp"

namespace qm::finance {

namespace {

// The left side repeats, character for character, texts raised elsewhere in the planner, such as
// the page-size and cursor messages of decode_page and the length messages of too_long. A change
// of wording there needs the same change here.
constexpr text::Translation kGerman[] = {
    {"No such entry.", "Diesen Eintrag gibt es nicht."},
    {"Please use at most 80 characters.", "Bitte verwende höchstens 80 Zeichen."},
    {"Please use at most 180 characters.", "Bitte verwende höchstens 180 Zeichen."},
    {"Please use at most 2,000 characters.", "Bitte verwende höchstens 2.000 Zeichen."},
    {"A month is written as its first day, like 2027-02-01.",
     "Ein Monat wird als sein erster Tag geschrieben, etwa 2027-02-01."},
    {"The currency is one of EUR, USD, GBP and CHF.", "Die Währung ist EUR, USD, GBP oder CHF."},
    {"The warning share is a whole number from 50 to 100.",
     "Die Warnschwelle ist eine ganze Zahl von 50 bis 100."},
    {"The kind is one of expense and income.", "Die Art ist expense oder income."},
    {"The kind is one of income, expense, savings and debt_payment.",
     "Die Art ist income, expense, savings oder debt_payment."},
    {"The group is one of flexible and fixed.", "Die Gruppe ist flexible oder fixed."},
    {"This icon is not one of the planner's icons.",
     "Dieses Symbol gehört nicht zu den Symbolen des Planers."},
    {"The frequency is one of monthly, weekly and yearly.",
     "Der Rhythmus ist monthly, weekly oder yearly."},
    {"An amount in whole cents is expected.", "Hier wird ein Betrag in ganzen Cent erwartet."},
    {"Enter an amount between 0.01 and 9,999,999,999.99.",
     "Gib einen Betrag zwischen 0,01 und 9.999.999.999,99 ein."},
    {"Enter an amount between 0.00 and 9,999,999,999.99.",
     "Gib einen Betrag zwischen 0,00 und 9.999.999.999,99 ein."},
    {"You already have a category with this name.",
     "Du hast schon eine Kategorie mit diesem Namen."},
    {"The kind cannot change while bookings or rules use this category.",
     "Die Art lässt sich nicht ändern, solange Buchungen oder Regeln diese Kategorie nutzen."},
    {"This category has bookings or recurring rules. Archive it instead of deleting it.",
     "Diese Kategorie hat Buchungen oder wiederkehrende Regeln. Archiviere sie, statt sie zu "
     "löschen."},
    {"That would take the savings goal below zero.", "Damit fiele das Sparziel unter null."},
    {"Payments would exceed what is owed on this debt.",
     "Die Zahlungen wären höher als das, was du bei dieser Schuld noch offen hast."},
    {"This date is not a due date of the rule.", "Dieses Datum ist kein Fälligkeitstag der Regel."},
    {"The end date is before the first due date.",
     "Das Enddatum liegt vor dem ersten Fälligkeitstag."},
    {"There is no such category.", "Diese Kategorie gibt es nicht."},
    {"There is no such savings goal.", "Dieses Sparziel gibt es nicht."},
    {"There is no such debt.", "Diese Schuld gibt es nicht."},
    {"There is no such recurring rule.", "Diese wiederkehrende Regel gibt es nicht."},
    {"Choose a savings goal.", "Wähle ein Sparziel."},
    {"Choose a debt.", "Wähle eine Schuld."},
    {"Budgets are set for expense categories only.", "Budgets gibt es nur für Ausgabenkategorien."},
    {"The instalment rule must be a debt payment rule of this debt.",
     "Die Ratenregel muss eine Tilgungsregel dieser Schuld sein."},
    {"A booking settles a due date with both the rule and the date.",
     "Eine Buchung begleicht einen Fälligkeitstag nur mit Regel und Datum zusammen."},
    {"The budget planner is full.", "Der Budgetplaner ist voll."},
    {"This entry already exists.", "Diesen Eintrag gibt es schon."},
    {"An id is expected.", "Hier wird eine ID erwartet."},
    {"A page holds 1 to 200 bookings.", "Eine Seite fasst 1 bis 200 Buchungen."},
    {"This page marker is not valid.", "Diese Seitenmarke ist ungültig."},
};

}  // namespace

void install(app::Installer& in) {
  // The list names every table created in migrations.cpp, including the finance_auto_booked
  // ledger. A new planner table has to be added both there and here to be exported.
  in.exporters.add(exports::table_exporter(
      "budget_planner",
      {"finance_settings", "finance_categories", "finance_transactions", "finance_recurring_rules",
       "finance_budget_versions", "finance_budget_overrides", "finance_savings_goals",
       "finance_debts", "finance_debt_charges", "finance_auto_booked"}));
  register_routes(in.router, in.services);
  register_feed(in.feed);
  in.batch_roots.emplace_back("/finance");
  in.messages(kGerman);
  // Soon after the start (to catch up after downtime), then on the hour:
  // every account's new day is seen within one interval of its midnight.
  const auto interval = std::chrono::seconds(in.services.options.auto_book_seconds);
  // The first run waits the shorter of the interval and 30 seconds, then repeats every interval.
  // With auto_book_seconds at 3600 the job first runs after 30 s and then hourly. With 10 it first
  // runs after 10 s.
  in.jobs.push_back({"finance auto-booking",
                     std::min<std::chrono::milliseconds>(interval, std::chrono::seconds(30)),
                     interval, [&db = in.services.db] { run_auto_booking(db); }});
}

}  // namespace qm::finance
