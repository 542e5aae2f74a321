/*
 * Implements the urn's two changes as functions on a copy of an Urn, plus its JSON form and its
 * storage as one row per account. The routes load the urn, apply burnt or scattered, then save it
 * with a change stamp.
 */
#include "burn/urn.hpp"

#include <algorithm>

namespace qm::burn {

namespace json = boost::json;

Urn burnt(Urn urn, const std::string& at) {
  urn.released += 1;
  urn.last_released_at = at;
  // Example: at in_urn 30 and capacity 30, a burn leaves in_urn at 30 while released still rises
  // by one.
  urn.in_urn = std::min(urn.capacity, urn.in_urn + 1);
  return urn;
}

Urn scattered(Urn urn, const std::string& at) {
  urn.in_urn = 0;
  urn.scattered += 1;
  urn.last_scattered_at = at;
  return urn;
}

json::object to_json(const Urn& urn) {
  auto opt = [](const std::optional<std::string>& v) -> json::value {
    if (!v) return nullptr;
    return json::string(*v);
  };
  return {{"released", urn.released},   {"last_released_at", opt(urn.last_released_at)},
          {"in_urn", urn.in_urn},       {"capacity", urn.capacity},
          {"scattered", urn.scattered}, {"last_scattered_at", opt(urn.last_scattered_at)}};
}

Urn load_urn(db::Session& s, const std::string& user) {
  auto r = s.query_one(
      "SELECT released, last_released_at, in_urn, capacity, scattered, last_scattered_at "
      "FROM burn_urns WHERE user_id = ?",
      {user});
  // With no row yet the result is the default Urn: zero counts, no timestamps and capacity
  // kCapacity.
  if (!r) return {};
  return {r->integer(0), r->optional_text(1), r->integer(2),
          r->integer(3), r->integer(4),       r->optional_text(5)};
}

void save_urn(db::Session& s, const std::string& user, const Urn& urn, const std::string& stamp) {
  auto opt = [](const std::optional<std::string>& v) -> db::Value {
    if (!v) return nullptr;
    return *v;
  };
  // The order fits both statements: the UPDATE's SET list followed by its WHERE user_id, and the
  // INSERT's column list ending in user_id.
  const std::vector<db::Value> values = {
      urn.released,  opt(urn.last_released_at),  urn.in_urn, urn.capacity,
      urn.scattered, opt(urn.last_scattered_at), stamp,      user};
  // When the update changes no row, the account has no urn yet, so the same values are inserted
  // instead.
  if (s.execute("UPDATE burn_urns SET released = ?, last_released_at = ?, in_urn = ?, "
                "capacity = ?, scattered = ?, last_scattered_at = ?, updated_at = ? "
                "WHERE user_id = ?",
                values) == 0) {
    s.execute(
        "INSERT INTO burn_urns (released, last_released_at, in_urn, capacity, scattered, "
        "last_scattered_at, updated_at, user_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        values);
  }
}

}  // namespace qm::burn
