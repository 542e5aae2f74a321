#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/db/database.hpp"
#include "sync/feed.hpp"
#include "todo/board.hpp"

namespace qm::todo {

// This domain's SQL; every statement is scoped to one account.
std::optional<std::string> first_list_id(db::Session& s, const std::string& user);
// Makes the first list on first use; yields the first list's id and sets
// `created` when it made it.
std::string ensure_list(db::Session& s, const std::string& user, const std::string& locale,
                        bool* created = nullptr);
bool list_exists(db::Session& s, const std::string& user, const std::string& list_id);
std::int64_t count_todos(db::Session& s, const std::string& user);

// Finds a to-do, deleted ones included.
std::optional<Todo> find_todo(db::Session& s, const std::string& user, const std::string& id);
// The to-do linked to a study task, deleted ones included.
std::optional<Todo> find_study_todo(db::Session& s, const std::string& user,
                                    const std::string& task_id);
// Shows `topic_name` on the live to-dos linked to the topic's tasks.
void relabel_study_todos(db::Session& s, const std::string& user, const std::string& topic_id,
                         const std::string& topic_name, const std::string& stamp);
void insert_todo(db::Session& s, const std::string& user, const Todo& todo);
// Writes the to-do's fields back; `moved`: its position changed.
void update_todo(db::Session& s, const std::string& user, const Todo& todo, bool moved);
// Leaves a tombstone for the to-do and each of its steps; yields the ids of
// the steps it deleted.
std::vector<std::string> delete_todo(db::Session& s, const std::string& user, const std::string& id,
                                     const std::string& stamp);

// The whole board: today, lists, to-dos, steps and today's day record.
boost::json::object load_board(db::Session& s, const std::string& user, const std::string& today);

// The board's tables in the change feed.
void register_feed(sync::FeedRegistry& feed);

}  // namespace qm::todo
