#pragma once

#include <string>

#include "base/db/database.hpp"

namespace qm::todo {

// Each task of the study desk stands on the board as one to-do: undated (the
// board's days leave such a to-do out), on the first list, titled and ticked
// as its task is, and showing its topic's name. The study desk calls these
// inside its own write; a change made on the board reaches the task through
// study/links.hpp.
struct StudyTask {
  std::string task_id;
  std::string topic_id;
  std::string topic_name;
  std::string title;
  bool done = false;
};

// Makes the task's to-do, or brings it in line with the task. `acted` is when
// the person made the change (a tick's completed_at).
void save_study_todo(db::Session& s, const std::string& user, const StudyTask& task,
                     const std::string& acted, const std::string& stamp);
// The task is gone: so is its to-do.
void delete_study_todo(db::Session& s, const std::string& user, const std::string& task_id,
                       const std::string& stamp);

}  // namespace qm::todo
