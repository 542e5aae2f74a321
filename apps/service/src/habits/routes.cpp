#include "habits/routes.hpp"

#include <algorithm>
#include <cmath>

#include "accounts/rules.hpp"
#include "accounts/store.hpp"
#include "crypto/crypto.hpp"
#include "habits/rules.hpp"
#include "habits/store.hpp"
#include "http/json.hpp"
#include "http/problem.hpp"
#include "sync/clock.hpp"
#include "todo/rules.hpp"
#include "util/dates.hpp"
#include "util/numbers.hpp"

namespace qm::habits {

namespace bh = boost::beast::http;
namespace json = boost::json;

namespace {

constexpr std::size_t kNameMax = 120;
// The icons the app can show, in its picker order.
constexpr std::string_view kIcons[] = {"sprout", "book",    "movement", "water", "moon",
                                       "focus",  "journal", "home",     "phone"};
constexpr std::int64_t kTargetMax = 99;
constexpr std::size_t kEntryPageMax = 200;

std::string lower(std::string id) {
  std::transform(id.begin(), id.end(), id.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return id;
}

std::string uuid_param(const http::Request& req, const char* name, const char* missing) {
  const auto id = req.params.at(name);
  if (!todo::is_uuid(id)) throw http::ProblemError(http::not_found(missing));
  return lower(id);
}

std::size_t characters(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// A live habit of the caller, or 404.
Habit live_habit(db::Session& db, const std::string& user, const std::string& id) {
  auto h = find_habit(db, user, id);
  if (!h || h->deleted_at) throw http::ProblemError(http::not_found("No such habit."));
  return *h;
}

const json::value* field(const json::object& body, const char* key) {
  return body.if_contains(key);
}

std::string date_field(const json::object& body, const char* key, http::FieldErrors& errors) {
  const auto* v = field(body, key);
  if (!v || !v->is_string() || !is_valid_date(v->as_string())) {
    errors[key] = {"Please enter a valid date."};
    return {};
  }
  return std::string(v->as_string());
}

// Whether `date` lies within the reach of a set day from the account's today.
bool within_reach(db::Session& db, const std::string& user, const std::string& date) {
  const auto account = accounts::find_by_id(db, user);
  const auto today = util::parse_date(
      util::date_in_zone(account ? account->timezone : std::string("UTC"), util::now()));
  const auto day = util::parse_date(date);
  return today && day && std::chrono::abs(*day - *today).count() <= util::kMaxDaysAway;
}

void finish(const http::FieldErrors& errors) {
  if (!errors.empty()) throw http::ProblemError(http::validation_failed(errors));
}

std::optional<bool> flag(const json::object& body, const char* key, http::FieldErrors& errors) {
  const auto* v = field(body, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_bool()) {
    errors[key] = {"true or false is expected."};
    return std::nullopt;
  }
  return v->as_bool();
}

json::object event_data(const Habit& h) {
  return {{"habit_id", h.id}, {"name", h.name}};
}

http::Response habit_answer(app::Services& s, http::Request& req, const std::string& user,
                            const std::string& id) {
  auto habit =
      s.db.read_value<json::object>([&](db::Session& db) { return load_habit(db, user, id); });
  return http::json_data(req, std::move(habit));
}

std::pair<std::string, std::string> decode_cursor(const std::string& cursor) {
  const auto cut = cursor.find('~');
  if (cut == std::string::npos || !is_valid_date(cursor.substr(0, cut)) ||
      !todo::is_uuid(cursor.substr(cut + 1))) {
    http::fail_field("cursor", "This cursor is not valid.");
  }
  return {cursor.substr(0, cut), cursor.substr(cut + 1)};
}

}  // namespace

void register_replays(sync::ReplayDocuments& replays) {
  replays.add(
      "habit_list",
      [](std::string_view method, std::string_view path) {
        return method == "PUT" && path == "/api/v1/habits/order";
      },
      [](db::Session& db, const std::string& user,
         std::string_view) -> std::optional<json::object> {
        return json::object{{"data", load_habits(db, user)}};
      });
  // The writes that answer one habit with all its schedules and archive
  // periods, which grow with every change of rule.
  replays.add(
      "habit",
      [](std::string_view method, std::string_view path) {
        const auto parts = http::split_path(path);
        return (method == "PUT" || method == "POST") && parts.size() >= 4 && parts.size() <= 6 &&
               parts[2] == "habits" && todo::is_uuid(parts[3]) &&
               (parts.size() == 4 || (parts.size() == 5 && parts[4] == "archive") ||
                (parts.size() == 5 && parts[4] == "restore") ||
                (parts.size() == 6 && parts[4] == "schedules"));
      },
      [](db::Session& db, const std::string& user,
         std::string_view path) -> std::optional<json::object> {
        const auto id = lower(std::string(http::split_path(path)[3]));
        const auto h = find_habit(db, user, id);
        if (!h || h->deleted_at) return std::nullopt;
        return json::object{{"data", load_habit(db, user, id)}};
      });
}

void register_routes(http::Router& router, app::Services& s) {
  router.add(bh::verb::get, "/api/v1/habits", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    auto list =
        s.db.read_value<json::array>([&](db::Session& db) { return load_habits(db, user); });
    return http::json_data(req, std::move(list));
  });

  router.add(bh::verb::get, "/api/v1/habit-entries", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    http::FieldErrors errors;
    const auto from = req.query_value("from").value_or("0001-01-01");
    const auto to = req.query_value("to").value_or("9999-12-31");
    if (!is_valid_date(from)) errors["from"] = {"Please enter a valid date."};
    if (!is_valid_date(to)) errors["to"] = {"Please enter a valid date."};
    if (errors.empty() && to < from) errors["to"] = {"The end lies before the start."};
    std::size_t limit = kEntryPageMax;
    if (const auto text = req.query_value("limit")) {
      const bool digits = !text->empty() && text->size() <= 4 &&
                          std::all_of(text->begin(), text->end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
      const auto n = digits ? std::stoul(*text) : 0;
      if (n < 1 || n > kEntryPageMax) {
        errors["limit"] = {"A whole number from 1 to 200 is expected."};
      } else {
        limit = n;
      }
    }
    finish(errors);
    std::optional<std::pair<std::string, std::string>> after;
    if (const auto cursor = req.query_value("cursor"); cursor && !cursor->empty()) {
      after = decode_cursor(*cursor);
    }
    auto page = s.db.read_value<EntryPage>(
        [&](db::Session& db) { return list_entries(db, user, from, to, limit, after); });
    json::object body{
        {"data", std::move(page.data)},
        {"meta", json::object{{"next_cursor", page.next_cursor ? json::value(*page.next_cursor)
                                                               : json::value(nullptr)}}}};
    return http::json_body(req, body);
  });

  // Matched before /habits/{id}: routes are tried in the order they were added.
  router.add(bh::verb::put, "/api/v1/habits/order", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    boost::system::error_code ec;
    const auto body = json::parse(req.raw.body(), ec);
    if (ec || !body.is_array()) {
      throw http::ProblemError(http::bad_request("A list of habits and their order is expected."));
    }
    std::vector<std::pair<std::string, std::int64_t>> order;
    for (const auto& item : body.as_array()) {
      const auto* o = item.if_object();
      const auto* id = o ? o->if_contains("id") : nullptr;
      const auto* sort = o ? o->if_contains("sort_order") : nullptr;
      if (!id || !id->is_string() || !todo::is_uuid(id->as_string()) || !sort ||
          !sort->is_int64() || sort->as_int64() < 0 || sort->as_int64() > util::kMaxSafeInteger) {
        http::fail_field("order", "Each habit needs its id and a whole sort_order from 0.");
      }
      order.emplace_back(lower(std::string(id->as_string())), sort->as_int64());
    }
    json::array list;
    s.db.write([&](db::Session& db) {
      const auto stamp = sync::change_stamp(db);
      // Habits deleted elsewhere meanwhile are skipped: the order of the rest still holds.
      for (const auto& [id, sort_order] : order) set_sort_order(db, user, id, sort_order, stamp);
      list = load_habits(db, user);
    });
    return http::json_data(req, std::move(list));
  });

  router.add(bh::verb::put, "/api/v1/habits/{id}", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto id = uuid_param(req, "id", "No such habit.");
    const auto body = http::parse_object_body(req);
    http::FieldErrors errors;
    std::optional<std::string> name;
    if (const auto* v = field(body, "name")) {
      if (!v->is_string()) {
        errors["name"] = {"Please fill in this field."};
      } else {
        name = accounts::trim(v->as_string());
        if (name->empty()) errors["name"] = {"Please fill in this field."};
        if (characters(*name) > kNameMax) errors["name"] = {"Please use at most 120 characters."};
      }
    }
    std::optional<std::optional<std::string>> icon;
    if (const auto* v = field(body, "icon")) {
      if (v->is_null()) {
        icon = std::optional<std::string>{};
      } else if (!v->is_string() || std::find(std::begin(kIcons), std::end(kIcons),
                                              v->as_string()) == std::end(kIcons)) {
        errors["icon"] = {"This icon is not known."};
      } else {
        icon = std::optional<std::string>{std::string(v->as_string())};
      }
    }
    std::optional<std::string> start_date;
    if (field(body, "start_date")) start_date = date_field(body, "start_date", errors);
    const auto waiting = flag(body, "waiting", errors);
    const auto settled = flag(body, "settled", errors);
    finish(errors);
    const auto acted = sync::action_time(req);
    s.db.write([&](db::Session& db) {
      const auto stamp = sync::change_stamp(db);
      auto existing = find_habit(db, user, id);
      if (existing && existing->deleted_at) {
        throw http::ProblemError(http::not_found("No such habit."));
      }
      const bool created = !existing;
      Habit h;
      if (existing) {
        h = *existing;
      } else {
        http::FieldErrors missing;
        if (!name) missing["name"] = {"Please fill in this field."};
        if (!start_date) missing["start_date"] = {"Please enter a valid date."};
        finish(missing);
        h.id = id;
        h.sort_order = next_sort_order(db, user);
        h.created_at = acted;
      }
      if (name) h.name = *name;
      if (icon) h.icon = *icon;
      if (start_date) h.start_date = *start_date;
      if (waiting)
        h.waiting_since = *waiting ? h.waiting_since.value_or(acted) : std::optional<std::string>{};
      if (settled)
        h.settled_at = *settled ? h.settled_at.value_or(acted) : std::optional<std::string>{};
      h.updated_at = stamp;
      if (created) {
        insert_habit(db, user, h);
        record_event(db, user, "habit_created", event_data(h), stamp);
      } else {
        update_habit(db, user, h);
      }
    });
    return habit_answer(s, req, user, id);
  });

  router.add(bh::verb::put, "/api/v1/habits/{id}/schedules/{scheduleId}", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto id = uuid_param(req, "id", "No such habit.");
    const auto schedule_id = uuid_param(req, "scheduleId", "No such schedule.");
    const auto body = http::parse_object_body(req);
    http::FieldErrors errors;
    std::string frequency;
    if (const auto* v = field(body, "frequency");
        v && v->is_string() && is_frequency(v->as_string())) {
      frequency = std::string(v->as_string());
    } else {
      errors["frequency"] = {"Please choose daily, weekly or monthly."};
    }
    std::int64_t target = 1;
    const auto* t = field(body, "target");
    if (frequency != "daily") {
      if (!t || !t->is_int64() || t->as_int64() < 1 || t->as_int64() > kTargetMax) {
        errors["target"] = {"Please enter a whole number from 1 to 99."};
      } else {
        target = t->as_int64();
      }
    }
    const auto effective_from = date_field(body, "effective_from", errors);
    finish(errors);
    s.db.write([&](db::Session& db) {
      const auto h = live_habit(db, user, id);
      if (const auto owner = schedule_owner(db, user, schedule_id);
          owner && (owner->first != id || !owner->second)) {
        throw http::ProblemError(http::not_found("No such schedule."));
      }
      const auto before = live_schedules(db, user, id);
      const auto stamp = sync::change_stamp(db);
      put_schedule(db, user, {schedule_id, id, frequency, target, effective_from}, stamp);
      if (!before.empty()) {
        // The first rule comes with the habit's creation; later ones are changes worth telling.
        HabitRules rules;
        for (const auto& sc : before)
          rules.schedules.push_back({sc.frequency, sc.target, sc.effective_from});
        rules.start_date = "0001-01-01";
        const auto* was = schedule_on(rules, effective_from);
        auto data = event_data(h);
        data["from"] =
            was ? json::value(json::object{{"frequency", was->frequency}, {"target", was->target}})
                : json::value(nullptr);
        data["to"] = json::object{{"frequency", frequency}, {"target", target}};
        data["effective_from"] = effective_from;
        record_event(db, user, "habit_schedule_changed", std::move(data), stamp);
      }
    });
    return habit_answer(s, req, user, id);
  });

  router.add(bh::verb::post, "/api/v1/habits/{id}/archive", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto id = uuid_param(req, "id", "No such habit.");
    const auto body = http::parse_object_body(req);
    http::FieldErrors errors;
    const auto archived_from = date_field(body, "archived_from", errors);
    finish(errors);
    s.db.write([&](db::Session& db) {
      const auto h = live_habit(db, user, id);
      const auto periods = live_archive_periods(db, user, id);
      // Archiving what is archived already reaches the state asked for.
      if (std::any_of(periods.begin(), periods.end(),
                      [](const ArchivePeriod& p) { return !p.restored_from; })) {
        return;
      }
      const auto stamp = sync::change_stamp(db);
      insert_archive_period(db, user, id, {crypto::new_uuid_v7(), archived_from, std::nullopt},
                            stamp);
      auto data = event_data(h);
      data["archived_from"] = archived_from;
      record_event(db, user, "habit_archived", std::move(data), stamp);
    });
    return habit_answer(s, req, user, id);
  });

  router.add(bh::verb::post, "/api/v1/habits/{id}/restore", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto id = uuid_param(req, "id", "No such habit.");
    const auto body = http::parse_object_body(req);
    http::FieldErrors errors;
    const auto restored_from = date_field(body, "restored_from", errors);
    finish(errors);
    s.db.write([&](db::Session& db) {
      const auto h = live_habit(db, user, id);
      const auto periods = live_archive_periods(db, user, id);
      std::vector<ArchiveSpan> spans;
      for (const auto& p : periods) spans.push_back({p.archived_from, p.restored_from});
      const auto plan = restore_periods(spans, restored_from);
      if (plan.ended.empty() && plan.removed.empty()) return;
      const auto stamp = sync::change_stamp(db);
      for (const auto i : plan.ended)
        end_archive_period(db, user, periods[i].id, restored_from, stamp);
      for (const auto i : plan.removed) delete_archive_period(db, user, periods[i].id, stamp);
      auto data = event_data(h);
      data["restored_from"] = restored_from;
      record_event(db, user, "habit_restored", std::move(data), stamp);
    });
    return habit_answer(s, req, user, id);
  });

  router.add(bh::verb::delete_, "/api/v1/habits/{id}", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto id = uuid_param(req, "id", "No such habit.");
    s.db.write([&](db::Session& db) {
      const auto h = find_habit(db, user, id);
      if (!h) throw http::ProblemError(http::not_found("No such habit."));
      // Deleting what is already gone reaches the state asked for: no error.
      if (!h->deleted_at) delete_habit(db, user, id, sync::change_stamp(db));
    });
    return http::no_content(req);
  });

  router.add(bh::verb::put, "/api/v1/habits/{id}/entries/{type}/{start}", [&s](http::Request& req) {
    const auto user = s.auth.require_user(req);
    const auto id = uuid_param(req, "id", "No such habit.");
    const auto type = req.params.at("type");
    const auto start = req.params.at("start");
    const auto body = http::parse_object_body(req);
    const auto* entry_id = field(body, "id");
    if (!entry_id || !entry_id->is_string() || !todo::is_uuid(entry_id->as_string())) {
      http::fail_field("id", "An entry id is expected.");
    }
    const auto* v = field(body, "value");
    const double value = v && v->is_number() ? v->to_number<double>() : std::nan("");
    const auto acted = sync::action_time(req);
    json::object entry;
    s.db.write([&](db::Session& db) {
      const auto h = live_habit(db, user, id);
      auto check = check_tick(rules_of(db, user, h), type, start, value);
      // Ticks reach as far from today as the days of a to-do do.
      if (check.code != "entry_period_invalid" && !within_reach(db, user, start)) {
        check.code = "entry_period_not_active";
      }
      if (check.code.empty() && h.waiting_since) check.code = "entry_period_not_active";
      if (check.code == "entry_period_invalid") {
        http::fail_field("period_start", "This is not a valid period for the habit.", check.code);
      }
      if (check.code == "entry_period_not_active") {
        http::fail_field("period_start", "This day is outside the active period of the habit.",
                         check.code);
      }
      if (check.code == "entry_value_out_of_range") {
        http::fail_field("value", "This value is outside the allowed range.", check.code);
      }
      const auto stamp = sync::change_stamp(db);
      entry = put_entry(db, user,
                        {lower(std::string(entry_id->as_string())), id, type, start,
                         static_cast<std::int64_t>(value), acted},
                        stamp);
    });
    return http::json_data(req, std::move(entry));
  });
}

}  // namespace qm::habits
