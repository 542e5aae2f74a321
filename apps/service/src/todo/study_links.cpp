/*
 * Mirrors study tasks on the board: save_study_todo updates the task's live to-do or makes one on
 * the first list at the end of the board, and delete_study_todo tombstones it. A tombstoned to-do
 * is never revived; saving the task again makes a new one with a fresh id.
 */
#include "todo/study_links.hpp"

#include "accounts/store.hpp"
#include "base/crypto/crypto.hpp"
#include "todo/store.hpp"

namespace qm::todo {

void save_study_todo(db::Session& s, const std::string& user, const StudyTask& task,
                     const std::string& acted, const std::string& stamp) {
  const StudyLink link{task.task_id, task.topic_id, task.topic_name};
  auto found = find_study_todo(s, user, task.task_id);
  if (found && !found->deleted_at) {
    auto& t = *found;
    const bool done = t.completed_at.has_value();
    // Nothing differs, so nothing is written and updated_at stays as it was.
    if (t.title == task.title && done == task.done && t.study &&
        t.study->topic_id == link.topic_id && t.study->topic_name == link.topic_name) {
      return;
    }
    t.title = task.title;
    if (task.done && !done) t.completed_at = acted;
    if (!task.done) t.completed_at.reset();
    t.study = link;
    t.updated_at = stamp;
    update_todo(s, user, t, false);
    return;
  }
  // Only the locale is needed here, for the list's name; a missing place falls back to "en" rather
  // than failing.
  const auto place = accounts::find_place(s, user);
  Todo t;
  t.id = crypto::new_uuid_v7();
  t.list_id = ensure_list(s, user, place ? place->locale : "en");
  t.title = task.title;
  t.position = count_todos(s, user);
  if (task.done) t.completed_at = acted;
  t.study = link;
  t.created_at = acted;
  t.updated_at = stamp;
  insert_todo(s, user, t);
}

void delete_study_todo(db::Session& s, const std::string& user, const std::string& task_id,
                       const std::string& stamp) {
  auto found = find_study_todo(s, user, task_id);
  if (found && !found->deleted_at) delete_todo(s, user, found->id, stamp);
}

}  // namespace qm::todo
