#pragma once

#include <boost/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/db/database.hpp"
#include "purge/purge_job.hpp"

namespace qm::gifts {

// This domain's SQL; every statement is scoped to one account.

// The whole board: today and the live records of every kind.
boost::json::object load_board(db::Session& s, const std::string& user, const std::string& today);

// Whether a record of `kind` with `id` was deleted (and not yet swept away).
bool was_deleted(db::Session& s, const std::string& user, std::string_view kind,
                 const std::string& id);

// Stores what changed between two boards of one account: new records are
// inserted, changed ones updated and missing ones left as tombstones, each
// stamped with `stamp`. Answers the board as load_board would now read it.
boost::json::object save_board(db::Session& s, const std::string& user,
                               const boost::json::object& before, const boost::json::object& after,
                               const std::string& stamp);

// Tombstones past their keeping time.
std::vector<purge::Sweep> purge_sweeps();

}  // namespace qm::gifts
