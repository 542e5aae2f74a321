#pragma once

#include <string>

#include "base/db/database.hpp"

namespace qm::study {

// The to-do board's side of the link between a task and its to-do: what the
// person does to a linked to-do on the board reaches its task in the same
// write. The board has written the to-do already; these touch the task only.

// The linked to-do was renamed or ticked.
void follow_todo(db::Session& s, const std::string& user, const std::string& task_id,
                 const std::string& title, bool done, const std::string& acted,
                 const std::string& stamp);
// The linked to-do was deleted.
void drop_task_of_todo(db::Session& s, const std::string& user, const std::string& task_id,
                       const std::string& stamp);

}  // namespace qm::study
