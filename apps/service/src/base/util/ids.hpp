#pragma once

#include <string>
#include <string_view>

namespace qm::util {

// A UUID in its 36-character text form, in any case.
bool is_uuid(std::string_view text);
// The form ids are stored in: lower case.
std::string lower_id(std::string_view id);

}  // namespace qm::util
