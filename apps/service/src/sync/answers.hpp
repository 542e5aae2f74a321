#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/http/message.hpp"

namespace qm::sync {

// Compact answers. A device that asks for them gets, for each applied write of
// a batch, only the versions of the rows the write changed:
//   {"versions": [{"id": "…", "updated_at": "…"}]}
// which is all it reads from an applied answer (so that the change feed does
// not bring its own writes back). Refusals keep their problem bodies.

// Objects with a text `id` and `updated_at` down to three levels below
// `value`, where a device looks for them; each pair once, in order.
std::vector<http::RowVersion> versions_in(const boost::json::value& value);

boost::json::object versions_body(const std::vector<http::RowVersion>& rows);

// Says that the running write notes every row it changes (note_written), so
// its compact answer need not be searched for in its full one.
void report_written(http::Request& req);
void note_written(http::Request& req, std::string id, std::string updated_at);

// The answer of a write asked for versions alone: the rows it noted.
http::Response versions_answer(http::Request& req);

// The compact form of an applied answer: the rows the write noted when its
// domain notes them, else the versions found in its full answer; with
// `stamp`, only those the write stamped (a whole document carries every row).
boost::json::object compact_body(const http::Request& req, std::string_view full_body,
                                 const std::optional<std::string>& stamp = std::nullopt);

// Whether a batch asked for compact answers: its member "answer" is
// "compact"; absent or "full" keeps the whole answers. Throws a
// validation problem for any other value.
bool wants_compact(const boost::json::object& batch);

}  // namespace qm::sync
