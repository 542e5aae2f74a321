#pragma once

#include <boost/json.hpp>
#include <string_view>

#include "base/http/message.hpp"

namespace qm::http {

// {"data": value} with the given status.
Response json_data(const Request& req, boost::json::value data,
                   beast_http::status status = beast_http::status::ok);

// Any JSON body, as is.
Response json_body(const Request& req, const boost::json::value& body,
                   beast_http::status status = beast_http::status::ok);

Response no_content(const Request& req);

// Decodes the request body as a JSON object. An empty body counts as {} when
// `allow_empty`; malformed JSON or another type answers 400 bad_request.
boost::json::object parse_object_body(const Request& req, bool allow_empty = false);

}  // namespace qm::http
