/*
 * Carries out the study desk's writes inside the caller's transaction. Each write looks up the
 * named row among the account's rows and refuses one that is soft-deleted with study_deleted. It
 * then writes the row and keeps linked records in step: the task's to-do on the board, the study
 * log's desk sessions and the topic's work record. Deletes of unknown or already deleted ids
 * return quietly. Repeating a start, or an end, answers the earlier result. Only one session per
 * account may be open.
 */
#include "study/actions.hpp"

#include "base/http/problem.hpp"
#include "study/links.hpp"
#include "study/messages.hpp"
#include "study/store.hpp"
#include "study_log/store.hpp"
#include "todo/store.hpp"
#include "todo/study_links.hpp"

namespace qm::study {

namespace json = boost::json;

namespace {

// Reported as a validation failure on `field` with its own code, so a client can tell deleted from
// unknown.
[[noreturn]] void refuse_deleted(const char* field) {
  throw http::ProblemError(
      http::validation_failed({{field, {message::kDeleted}}}, "study_deleted"));
}

[[noreturn]] void refuse_ended() {
  throw http::ProblemError(
      http::validation_failed({{"id", {message::kSessionEnded}}}, "study_session_ended"));
}

[[noreturn]] void refuse_running() {
  throw http::ProblemError(http::conflict("study_session_running", message::kSessionRunning));
}

// Unlike the other refusals, an unknown session is a not-found problem rather than a field error.
[[noreturn]] void no_session() {
  throw http::ProblemError(http::not_found(message::kNoSuchSession));
}

// The live area a topic may stand in.
std::string area_name_for(db::Session& s, const Write& w, const std::string& area_id) {
  // An unknown area fails on area_id; a deleted one is refused rather than treated as unknown.
  const auto area = find_area(s, w.user, area_id);
  if (!area) http::fail_field("area_id", message::kNoSuchArea);
  if (area->deleted) refuse_deleted("area_id");
  return area->name;
}

// The live topic a task or session may belong to.
TopicHead topic_for(db::Session& s, const Write& w, const std::string& topic_id) {
  auto topic = find_topic(s, w.user, topic_id);
  if (!topic) http::fail_field("topic_id", message::kNoSuchTopic);
  if (topic->deleted) refuse_deleted("topic_id");
  return *topic;
}

// Ends the session where it stands at `at`: counted with at least a minute
// of focus, unless `uncounted`.
void end_at(Session& v, util::Instant at, bool uncounted) {
  // Focus seconds are taken before interval_end changes the clock, then written back as elapsed.
  // Clearing running_since and paused_at leaves the clock neither running nor paused.
  const auto seconds = focus_seconds(v.clock, at);
  v.clock = interval_end(v.clock, at);
  v.clock.elapsed = seconds;
  v.clock.running_since.reset();
  v.clock.paused_at.reset();
  v.state = "ended";
  v.ended_at = at;
  v.last_command_at = at;
  v.duration_seconds = seconds;
  v.counted = !uncounted && seconds >= kCountedSeconds;
}

void remove_topic(db::Session& s, const Write& w, const std::string& id) {
  // The later of now and the last command is used, so the end never comes before a command already
  // taken.
  if (auto open = open_session(s, w.user); open && open->topic_id == id) {
    end_at(*open, std::max(w.now, open->last_command_at), true);
    update_session(s, w.user, *open, w.stamp);
  }
  // Each task goes with its board to-do; desk sessions in the study log are detached, not deleted.
  for (const auto& task : tasks_of_topic(s, w.user, id)) {
    delete_task_row(s, w.user, task, w.stamp);
    todo::delete_study_todo(s, w.user, task, w.stamp);
  }
  study_log::detach_desk_sessions(s, w.user, id);
  delete_topic_row(s, w.user, id, w.stamp);
}

}  // namespace

json::object save_area(db::Session& s, const Write& w, const std::string& id, const AreaInput& in) {
  // One call both creates and updates: an unknown id is inserted, a live one updated.
  const auto found = find_area(s, w.user, id);
  if (found && found->deleted) refuse_deleted("id");
  if (!found) {
    insert_area(s, w.user, id, in, w.acted, w.stamp);
  } else {
    update_area(s, w.user, id, in, w.stamp);
    // On a rename, each topic's desk sessions in the log are relabelled with the topic's name and
    // the area's new name.
    if (found->name != in.name) {
      for (const auto& topic : topics_of_area(s, w.user, id)) {
        study_log::relabel_desk_sessions(s, w.user, topic, find_topic(s, w.user, topic)->name,
                                         in.name);
      }
    }
  }
  return load_area(s, w.user, id);
}

void delete_area(db::Session& s, const Write& w, const std::string& id) {
  const auto found = find_area(s, w.user, id);
  // Deleting what is gone reaches the state asked for.
  if (!found || found->deleted) return;
  // Topics go first, which ends any session on them; the area's exams are released, not deleted,
  // and then the area row goes.
  for (const auto& topic : topics_of_area(s, w.user, id)) remove_topic(s, w, topic);
  release_exams(s, w.user, id, w.stamp);
  delete_area_row(s, w.user, id, w.stamp);
}

json::object save_topic(db::Session& s, const Write& w, const std::string& id,
                        const TopicInput& in) {
  // The area is checked before the topic is looked up, so neither an insert nor an update can
  // place a topic in a missing or deleted area.
  const auto area_name = area_name_for(s, w, in.area_id);
  const auto found = find_topic(s, w.user, id);
  if (found && found->deleted) refuse_deleted("id");
  if (!found) {
    insert_topic(s, w.user, id, in, w.acted, w.stamp);
  } else {
    update_topic(s, w.user, id, in, w.stamp);
    // A rename relabels the board to-dos; a rename or a move relabels the desk sessions with the
    // new names.
    if (found->name != in.name) todo::relabel_study_todos(s, w.user, id, in.name, w.stamp);
    if (found->name != in.name || found->area_id != in.area_id) {
      study_log::relabel_desk_sessions(s, w.user, id, in.name, area_name);
    }
  }
  return load_topic(s, w.user, id);
}

json::object change_topic_field(db::Session& s, const Write& w, const std::string& id,
                                const TopicChange& change) {
  const auto found = find_topic(s, w.user, id);
  // Thrown as a literal text, which messages.hpp pairs with a German one.
  if (!found) throw http::ProblemError(http::not_found("No such topic."));
  if (found->deleted) refuse_deleted("id");
  change_topic(s, w.user, id, change, w.stamp);
  return load_topic_detail(s, w.user, id);
}

void delete_topic(db::Session& s, const Write& w, const std::string& id) {
  const auto found = find_topic(s, w.user, id);
  if (!found || found->deleted) return;
  remove_topic(s, w, id);
}

json::object save_task(db::Session& s, const Write& w, const std::string& id, const TaskInput& in) {
  const auto topic = topic_for(s, w, in.topic_id);
  const auto found = find_task(s, w.user, id);
  if (found && found->deleted) refuse_deleted("id");
  if (found) {
    update_task(s, w.user, id, in, w.acted, w.stamp);
  } else {
    insert_task(s, w.user, id, in, w.acted, w.stamp);
  }
  // Passes zero seconds, where an ended session passes its duration.
  record_work(s, w.user, in.topic_id, 0, w.acted, w.stamp);
  // The to-do gets the topic's name as well as the task's title and done flag.
  todo::save_study_todo(s, w.user, {id, in.topic_id, topic.name, in.title, in.done}, w.acted,
                        w.stamp);
  return load_task(s, w.user, id);
}

void delete_task(db::Session& s, const Write& w, const std::string& id) {
  const auto found = find_task(s, w.user, id);
  if (!found || found->deleted) return;
  delete_task_row(s, w.user, id, w.stamp);
  todo::delete_study_todo(s, w.user, id, w.stamp);
}

json::object start_session(db::Session& s, const Write& w, const std::string& id,
                           const SessionStart& in) {
  // The same start again answers the session it made.
  if (const auto found = find_session(s, w.user, id)) {
    if (found->deleted) refuse_deleted("id");
    return session_json(*found, w.now);
  }
  // Checked in this order: the topic must be live, then no other session may be open.
  topic_for(s, w, in.topic_id);
  if (open_session(s, w.user)) refuse_running();
  const auto at = command_time(in.at, w.now);
  Session v;
  v.id = id;
  v.topic_id = in.topic_id;
  v.goal = in.goal;
  v.state = "running";
  v.clock.plan = in.plan;
  v.clock.running_since = at;
  v.started_at = at;
  v.last_command_at = at;
  // Two starts can both pass the open_session check; the unique index lets only one insert, and
  // the other gets the same conflict.
  try {
    insert_session(s, w.user, v, w.stamp);
  } catch (const db::DatabaseError& e) {
    // Another start won the account's one open place.
    if (e.kind() == db::DatabaseError::Kind::unique_violation) refuse_running();
    throw;
  }
  // Only a start that has a plan replaces the remembered one.
  if (in.plan) remember_plan(s, w.user, *in.plan, w.stamp);
  return session_json(v, w.now);
}

json::object command_session(db::Session& s, const Write& w, const std::string& id, Command command,
                             util::Instant at) {
  auto v = find_session(s, w.user, id);
  if (!v) no_session();
  if (v->deleted) refuse_deleted("id");
  // Pause or resume on an ended session is refused.
  if (v->state == "ended") {
    // An end sent again answers the end it made.
    if (command == Command::end) return session_json(*v, w.now);
    refuse_ended();
  }
  // Unlike a start, the command's time also gets last_command_at.
  const auto t = command_time(at, w.now, v->last_command_at);
  switch (command) {
    case Command::pause:
      v->clock = pause(v->clock, t);
      break;
    case Command::resume:
      v->clock = resume(v->clock, t);
      break;
    case Command::end:
      end_at(*v, t, false);
      break;
  }
  v->last_command_at = t;
  update_session(s, w.user, *v, w.stamp);
  // Only a counted end records work and a log entry. The topic and area are read for their names,
  // and an empty name stands in where either is not found.
  if (command == Command::end && v->counted) {
    const auto topic = find_topic(s, w.user, v->topic_id);
    const auto area = topic ? find_area(s, w.user, topic->area_id) : std::nullopt;
    record_work(s, w.user, v->topic_id, *v->duration_seconds, util::format_utc(t), w.stamp);
    study_log::record_desk_session(s, w.user,
                                   {v->id, v->started_at, *v->duration_seconds, v->goal,
                                    v->topic_id, topic ? topic->name : "", area ? area->name : ""},
                                   w.stamp);
  }
  return session_json(*v, w.now);
}

json::object set_session_goal(db::Session& s, const Write& w, const std::string& id,
                              const std::string& goal) {
  auto v = find_session(s, w.user, id);
  if (!v) no_session();
  if (v->deleted) refuse_deleted("id");
  if (v->state == "ended") refuse_ended();
  v->goal = goal;
  update_session(s, w.user, *v, w.stamp);
  return session_json(*v, w.now);
}

// An ended session cannot be reset; an unknown or deleted one is left as it is.
void reset_session(db::Session& s, const Write& w, const std::string& id) {
  const auto v = find_session(s, w.user, id);
  if (!v || v->deleted) return;
  if (v->state == "ended") refuse_ended();
  discard_session(s, w.user, id, w.stamp);
}

json::object save_exam_record(db::Session& s, const Write& w, const std::string& id, ExamInput in) {
  const auto found = find_exam(s, w.user, id);
  if (found && found->deleted) refuse_deleted("id");
  // A missing area is refused; a deleted one is dropped from the input.
  if (in.area_id) {
    const auto area = find_area(s, w.user, *in.area_id);
    if (!area) http::fail_field("area_id", message::kNoSuchArea);
    // Queued while the area was deleted elsewhere: the exam stands on its own.
    if (area->deleted) in.area_id.reset();
  }
  save_exam(s, w.user, id, in, w.acted, w.stamp);
  return load_exam(s, w.user, id);
}

void delete_exam(db::Session& s, const Write& w, const std::string& id) {
  const auto found = find_exam(s, w.user, id);
  if (!found || found->deleted) return;
  delete_exam_row(s, w.user, id, w.stamp);
}

// The board's side of a task's to-do.

void follow_todo(db::Session& s, const std::string& user, const std::string& task_id,
                 const std::string& title, bool done, const std::string& acted,
                 const std::string& stamp) {
  // A missing or deleted task is skipped; the task keeps its topic and takes the board's title and
  // done flag.
  const auto task = find_task(s, user, task_id);
  if (!task || task->deleted) return;
  update_task(s, user, task_id, {task->topic_id, title, done}, acted, stamp);
}

void drop_task_of_todo(db::Session& s, const std::string& user, const std::string& task_id,
                       const std::string& stamp) {
  // Only the task row goes here, since the board has removed the to-do already.
  const auto task = find_task(s, user, task_id);
  if (!task || task->deleted) return;
  delete_task_row(s, user, task_id, stamp);
}

}  // namespace qm::study
