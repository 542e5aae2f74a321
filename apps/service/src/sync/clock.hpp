#pragma once

#include <string>

#include "db/database.hpp"

namespace qm::sync {

// The change stamp of the running write transaction: every row the
// transaction writes carries it as updated_at (and deleted_at for deletions).
// Stamps are handed out under the single writer and only ever grow, so a
// reader that has seen stamp S has seen every row stamped S or earlier: the
// change feed can use the stamp as its cursor without skipping a row.
std::string change_stamp(db::Session& session);

// The newest stamp handed out so far (for the feed's bootstrap answer).
std::string last_stamp(db::Session& session);

}  // namespace qm::sync
