/*
 * Renders each mail with format_message and stores it as <id>.eml in one folder, which is created
 * when the transport is constructed.
 */
#include "base/mail/mailer.hpp"

#include <fstream>
#include <stdexcept>

#include "base/mail/format.hpp"
#include "base/util/clock.hpp"

namespace qm::mail {

FolderTransport::FolderTransport(std::filesystem::path folder, std::string from)
    : folder_(std::move(folder)), from_(std::move(from)) {
  std::filesystem::create_directories(folder_);
}

void FolderTransport::deliver(const Message& m, const std::string& id) {
  const auto text = format_message(m, from_, id, util::now());
  // Thrown as Undeliverable rather than a plain error, so the queue drops the mail instead of
  // retrying it.
  if (!text) throw Undeliverable("the recipient is no plain address");
  // Written under a temporary name and renamed, so a reader never sees half a file.
  const auto final_path = folder_ / (id + ".eml");
  const auto temp_path = folder_ / (id + ".tmp");
  // Serialised so that two deliveries never write the same temporary file at once.
  std::lock_guard lock(mutex_);
  {
    std::ofstream out(temp_path, std::ios::binary);
    out << *text;
    out.close();
    if (!out) throw std::runtime_error("could not write mail to " + folder_.string());
  }
  std::filesystem::rename(temp_path, final_path);
}

}  // namespace qm::mail
