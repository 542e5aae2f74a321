#pragma once

#include <QString>

namespace qm::shell {

// An install identifier is 12 lowercase hexadecimal characters; surrounding
// white space (a trailing line end) is tolerated.
bool is_valid_install_id(const QString& text);

// The identifier kept in `folder`/install-id, made and written when the file is
// missing or invalid. A failed write still returns the new identifier; the next
// call then makes another.
QString read_or_create_install_id(const QString& folder);

// "Quillmoor desktop · " followed by the identifier.
QString device_name_for(const QString& install_id);

}  // namespace qm::shell
