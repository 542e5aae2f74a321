#pragma once

#include <boost/json.hpp>
#include <string>

#include "base/db/database.hpp"
#include "base/util/clock.hpp"
#include "study/rules.hpp"

namespace qm::study {

// One write of the desk, inside the account's write transaction.
struct Write {
  std::string user;
  std::string stamp;    // updated_at of every row the write touches
  std::string acted;    // when the person made the change
  util::Instant now{};  // the service's clock for sessions
};

// The named writes. Each checks what it names against the caller's rows
// (another account's id is simply unknown), changes them and answers the
// record it leaves behind; the deletes answer nothing.
boost::json::object save_area(db::Session& s, const Write& w, const std::string& id,
                              const AreaInput& in);
// The area goes with its topics (see delete_topic); its exams stay, without it.
void delete_area(db::Session& s, const Write& w, const std::string& id);

boost::json::object save_topic(db::Session& s, const Write& w, const std::string& id,
                               const TopicInput& in);
// Answers the topic with its workspace and to-dos.
boost::json::object change_topic_field(db::Session& s, const Write& w, const std::string& id,
                                       const TopicChange& change);
// The topic goes with its to-dos (and their to-dos on the board); a session
// open on it ends without counting; its sessions in the study log stay.
void delete_topic(db::Session& s, const Write& w, const std::string& id);

boost::json::object save_task(db::Session& s, const Write& w, const std::string& id,
                              const TaskInput& in);
void delete_task(db::Session& s, const Write& w, const std::string& id);

boost::json::object start_session(db::Session& s, const Write& w, const std::string& id,
                                  const SessionStart& in);
enum class Command { pause, resume, end };
// Takes the command at its own time `at` (see command_time).
boost::json::object command_session(db::Session& s, const Write& w, const std::string& id,
                                    Command command, util::Instant at);
boost::json::object set_session_goal(db::Session& s, const Write& w, const std::string& id,
                                     const std::string& goal);
// Resets an open session: it is gone and never counts.
void reset_session(db::Session& s, const Write& w, const std::string& id);

boost::json::object save_exam_record(db::Session& s, const Write& w, const std::string& id,
                                     ExamInput in);
void delete_exam(db::Session& s, const Write& w, const std::string& id);

}  // namespace qm::study
