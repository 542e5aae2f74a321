#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/db/database.hpp"
#include "pocket/rules.hpp"
#include "purge/purge_job.hpp"

namespace qm::pocket {

// This domain's SQL; every statement is scoped to one account.

// The board: the items neither sorted nor deleted, newest first.
boost::json::object load_board(db::Session& s, const std::string& user);

// The item with `id`, sorted and deleted ones too (until the purge takes them).
std::optional<Item> find_item(db::Session& s, const std::string& user, const std::string& id);

void insert_item(db::Session& s, const std::string& user, const Item& item,
                 const std::string& stamp);
void update_item(db::Session& s, const std::string& user, const Item& item,
                 const std::string& stamp);
void delete_item(db::Session& s, const std::string& user, const std::string& id,
                 const std::string& stamp);

// Sorted and deleted items go for good after 30 days.
std::vector<purge::Sweep> purge_sweeps();

}  // namespace qm::pocket
