#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/db/database.hpp"
#include "base/util/clock.hpp"
#include "study/rules.hpp"

namespace qm::study {

// This domain's SQL; every statement is scoped to one account. Finds include
// deleted rows, so that a write onto something deleted is told apart.

struct AreaHead {
  std::string name;
  bool deleted = false;
};
std::optional<AreaHead> find_area(db::Session& s, const std::string& user, const std::string& id);
void insert_area(db::Session& s, const std::string& user, const std::string& id,
                 const AreaInput& in, const std::string& acted, const std::string& stamp);
void update_area(db::Session& s, const std::string& user, const std::string& id,
                 const AreaInput& in, const std::string& stamp);
void delete_area_row(db::Session& s, const std::string& user, const std::string& id,
                     const std::string& stamp);
boost::json::object load_area(db::Session& s, const std::string& user, const std::string& id);

struct TopicHead {
  std::string area_id;
  std::string name;
  bool deleted = false;
};
std::optional<TopicHead> find_topic(db::Session& s, const std::string& user, const std::string& id);
// The live topics of an area, in library order.
std::vector<std::string> topics_of_area(db::Session& s, const std::string& user,
                                        const std::string& area_id);
void insert_topic(db::Session& s, const std::string& user, const std::string& id,
                  const TopicInput& in, const std::string& acted, const std::string& stamp);
void update_topic(db::Session& s, const std::string& user, const std::string& id,
                  const TopicInput& in, const std::string& stamp);
// Sets the status or one workspace text (a name out of TopicChange's set).
void change_topic(db::Session& s, const std::string& user, const std::string& id,
                  const TopicChange& change, const std::string& stamp);
// Work on the topic happened at `at`; `seconds` of counted study time add up.
void record_work(db::Session& s, const std::string& user, const std::string& id,
                 std::int64_t seconds, const std::string& at, const std::string& stamp);
void delete_topic_row(db::Session& s, const std::string& user, const std::string& id,
                      const std::string& stamp);
// The topic as the library lists it (to-dos counted from their rows), and
// with its workspace and to-dos.
boost::json::object load_topic(db::Session& s, const std::string& user, const std::string& id);
boost::json::object load_topic_detail(db::Session& s, const std::string& user,
                                      const std::string& id);

struct TaskHead {
  std::string topic_id;
  bool done = false;
  bool deleted = false;
};
std::optional<TaskHead> find_task(db::Session& s, const std::string& user, const std::string& id);
// The live tasks of a topic.
std::vector<std::string> tasks_of_topic(db::Session& s, const std::string& user,
                                        const std::string& topic_id);
void insert_task(db::Session& s, const std::string& user, const std::string& id,
                 const TaskInput& in, const std::string& acted, const std::string& stamp);
// Writes title and tick (and the topic, for a task moved to another); a
// tick keeps the time of an earlier one.
void update_task(db::Session& s, const std::string& user, const std::string& id,
                 const TaskInput& in, const std::string& acted, const std::string& stamp);
void delete_task_row(db::Session& s, const std::string& user, const std::string& id,
                     const std::string& stamp);
boost::json::object load_task(db::Session& s, const std::string& user, const std::string& id);

// A session as stored.
struct Session {
  std::string id;
  std::string topic_id;
  std::string goal;
  std::string state;  // running (running or paused by the clock) or ended
  SessionClock clock;
  util::Instant started_at{};
  util::Instant last_command_at{};
  std::optional<util::Instant> ended_at;
  std::optional<std::int64_t> duration_seconds;
  bool counted = false;
  bool deleted = false;
  bool open() const { return state != "ended" && !deleted; }
};
std::optional<Session> find_session(db::Session& s, const std::string& user, const std::string& id);
std::optional<Session> open_session(db::Session& s, const std::string& user);
// Fails with a unique violation when another session is open.
void insert_session(db::Session& s, const std::string& user, const Session& session,
                    const std::string& stamp);
void update_session(db::Session& s, const std::string& user, const Session& session,
                    const std::string& stamp);
void discard_session(db::Session& s, const std::string& user, const std::string& id,
                     const std::string& stamp);
// The session as answered at `now`: state, pause and focus seconds after the
// interval-end rule, the plan in seconds, `now` as server_time.
boost::json::object session_json(const Session& session, util::Instant now);

void remember_plan(db::Session& s, const std::string& user, const Plan& plan,
                   const std::string& stamp);

// Areas, topics, the open session and the last plan, as GET /study/library.
boost::json::object load_library(db::Session& s, const std::string& user, util::Instant now);

struct ExamHead {
  bool deleted = false;
};
std::optional<ExamHead> find_exam(db::Session& s, const std::string& user, const std::string& id);
// Inserts or replaces the exam's fields.
void save_exam(db::Session& s, const std::string& user, const std::string& id, const ExamInput& in,
               const std::string& acted, const std::string& stamp);
void delete_exam_row(db::Session& s, const std::string& user, const std::string& id,
                     const std::string& stamp);
// The exams of a deleted area keep their place without it.
void release_exams(db::Session& s, const std::string& user, const std::string& area_id,
                   const std::string& stamp);
boost::json::object load_exam(db::Session& s, const std::string& user, const std::string& id);
boost::json::array load_exams(db::Session& s, const std::string& user);

}  // namespace qm::study
