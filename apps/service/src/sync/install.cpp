/*
 * Supplies the German wording for the messages that sync batches and repeated writes can answer
 * with; install hands the table to the installer, which pairs each English text with its German
 * one.
 */
#include "sync/install.hpp"

namespace qm::sync {

namespace {

// Each key must equal the English text exactly as the code produces it, including built ones:
// decode_entry assembles "A text <key> of at most <max> characters is expected." and the batch
// limit text from kMaxBatch, so a changed field name or limit there needs its key changed here.
constexpr text::Translation kGerman[] = {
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
    {"A text mutation_id of at most 128 characters is expected.",
     "Hier wird ein Text mutation_id mit höchstens 128 Zeichen erwartet."},
    {"A text method of at most 8 characters is expected.",
     "Hier wird ein Text method mit höchstens 8 Zeichen erwartet."},
    {"A text path of at most 2048 characters is expected.",
     "Hier wird ein Text path mit höchstens 2048 Zeichen erwartet."},
    {"A text client_time of at most 64 characters is expected.",
     "Hier wird ein Text client_time mit höchstens 64 Zeichen erwartet."},
};

}  // namespace

void install(app::Installer& in) {
  in.messages(kGerman);
}

}  // namespace qm::sync
