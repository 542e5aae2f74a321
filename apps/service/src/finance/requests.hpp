#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>

#include "base/http/message.hpp"
#include "finance/store.hpp"

namespace qm::finance {

// The request bodies of the planner's writes, checked field by field (422
// with every field that failed). Each answers the fields that were sent,
// under their column names and in their stored form (texts trimmed, blank
// optional texts null, ids lower case, amounts under `<name>_cents`); what
// was not sent is absent, so a write can keep the stored value.
Row decode_settings(const boost::json::object& body);
Row decode_category(const boost::json::object& body);
Row decode_transaction(const boost::json::object& body);
Row decode_rule(const boost::json::object& body);
Row decode_version(const boost::json::object& body);
Row decode_override(const boost::json::object& body);
Row decode_goal(const boost::json::object& body);
Row decode_debt(const boost::json::object& body);
Row decode_charge(const boost::json::object& body);

// The body of marking a due date paid: the new booking's id and the amount.
struct PaidRequest {
  std::string id;
  std::int64_t amount_cents = 0;
};
PaidRequest decode_paid(const boost::json::object& body);

// A record's id from the path, lower case; 404 for anything but a UUID.
std::string path_id(const http::Request& req, const char* name);

// The transactions read's `limit` (1 to 200, 200 when absent) and `cursor`.
struct PageRequest {
  std::size_t limit = 200;
  std::optional<PageMark> after;
};
PageRequest decode_page(const http::Request& req);
std::string encode_cursor(const PageMark& mark);

}  // namespace qm::finance
