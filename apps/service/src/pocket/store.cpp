/*
 * Reads and writes a user's pocket items in pocket_items and supplies the purge job's two sweeps
 * over that table. Every statement binds the user id, so a call reaches only that account's rows.
 * find_item returns a row in any state, and insert_item, update_item and delete_item write rows
 * stamped with updated_at; load_board answers only live, unsorted ones. The sweeps age rows by
 * deleted_at and updated_at, so the stamps these writers set decide when a row goes for good.
 */
#include "pocket/store.hpp"

#include <chrono>

#include "base/util/clock.hpp"

namespace qm::pocket {

namespace json = boost::json;

namespace {

// How long a deleted or sorted row stays before a sweep removes it; cut_off turns it into a
// cut-off time.
constexpr auto kKeepGone = std::chrono::days(30);

// An empty optional is bound as SQL NULL, so an unset kept_at or sorted_into is stored as NULL.
db::Value value_of(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  return *text;
}

// An unset time is sent as JSON null rather than left out, so each board item carries a kept_at
// key.
json::value json_of(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  return json::value(*text);
}

// Called afresh on each purge pass, so the cut-off moves with the clock; its one value fills the
// condition's placeholder, and the purge job appends the batch limit after it.
std::vector<db::Value> cut_off() {
  return {util::format_utc(util::now() -
                           std::chrono::duration_cast<std::chrono::milliseconds>(kKeepGone))};
}

}  // namespace

json::object load_board(db::Session& s, const std::string& user) {
  // id breaks ties between items with the same created_at, so the order stays the same from one
  // load to the next.
  json::array items;
  for (const auto& r :
       s.query("SELECT id, text, kept_at, created_at FROM pocket_items WHERE user_id = ? AND "
               "sorted_into IS NULL AND deleted_at IS NULL ORDER BY created_at DESC, id DESC",
               {user})) {
    items.push_back(json::object{{"id", r.text(0)},
                                 {"text", r.text(1)},
                                 {"kept_at", json_of(r.optional_text(2))},
                                 {"created_at", r.text(3)}});
  }
  return json::object{{"items", std::move(items)}};
}

// No filter on deleted_at or sorted_into, so deleted and sorted items come back too; an unknown
// id, or one that belongs to another user, answers nullopt.
std::optional<Item> find_item(db::Session& s, const std::string& user, const std::string& id) {
  auto r = s.query_one(
      "SELECT id, text, kept_at, sorted_into, created_at, deleted_at FROM pocket_items WHERE "
      "user_id = ? AND id = ?",
      {user, id});
  if (!r) return std::nullopt;
  return Item{r->text(0),          r->text(1), r->optional_text(2),
              r->optional_text(3), r->text(4), r->optional_text(5)};
}

// deleted_at is not written, so a new row starts live; updated_at takes the write's stamp.
void insert_item(db::Session& s, const std::string& user, const Item& item,
                 const std::string& stamp) {
  s.execute(
      "INSERT INTO pocket_items (user_id, id, text, kept_at, sorted_into, created_at, "
      "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
      {user, item.id, item.text, value_of(item.kept_at), value_of(item.sorted_into),
       item.created_at, stamp});
}

// The deleted_at IS NULL guard makes an update onto a deleted row match nothing, without an error.
void update_item(db::Session& s, const std::string& user, const Item& item,
                 const std::string& stamp) {
  s.execute(
      "UPDATE pocket_items SET text = ?, kept_at = ?, sorted_into = ?, updated_at = ? WHERE "
      "user_id = ? AND id = ? AND deleted_at IS NULL",
      {item.text, value_of(item.kept_at), value_of(item.sorted_into), stamp, user, item.id});
}

// deleted_at and updated_at get the same stamp; deleting again matches no row, so the first
// deleted_at stands and the 30 days count from it.
void delete_item(db::Session& s, const std::string& user, const std::string& id,
                 const std::string& stamp) {
  s.execute(
      "UPDATE pocket_items SET deleted_at = ?, updated_at = ? WHERE user_id = ? AND id = ? AND "
      "deleted_at IS NULL",
      {stamp, stamp, user, id});
}

// Deleted rows age by deleted_at; sorted live rows age by updated_at, so any later update to a
// sorted item restarts its 30 days.
std::vector<purge::Sweep> purge_sweeps() {
  return {
      {"pocket_items deleted", "pocket_items", "user_id, id",
       "deleted_at IS NOT NULL AND deleted_at < ?", cut_off},
      {"pocket_items sorted", "pocket_items", "user_id, id",
       "sorted_into IS NOT NULL AND deleted_at IS NULL AND updated_at < ?", cut_off},
  };
}

}  // namespace qm::pocket
