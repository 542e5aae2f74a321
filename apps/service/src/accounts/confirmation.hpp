#pragma once

#include <string>
#include <string_view>

namespace qm::accounts {

// Whether the typed text confirms deleting the account: composed (NFC) and
// trimmed the way the web app trims (JavaScript's trim), it reads "DELETE" or
// "LÖSCHEN", whichever language the person uses.
bool confirms_deletion(std::string_view typed);

}  // namespace qm::accounts
