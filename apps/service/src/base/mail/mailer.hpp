#pragma once

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>

namespace qm::mail {

struct Message {
  std::string to;
  std::string subject;
  std::string body;  // plain text, UTF-8
};

// Hands one queued mail on. Throws on failure; the queue then tries again later.
class Transport {
 public:
  virtual ~Transport() = default;
  // `id` is the queued mail's id: the same on every attempt at the same mail.
  virtual void deliver(const Message& message, const std::string& id) = 0;
  // For the log: where mail goes, never with credentials.
  virtual std::string describe() const = 0;
  // Ends a delivery in progress from another thread, at shutdown; it then fails.
  virtual void abort() {}
};

// A failure that no later attempt can mend (the mail itself is unusable).
class Undeliverable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes each message as an .eml file into a folder, for local use and tests.
// The file is named by the mail's id, so a repeated attempt replaces it.
class FolderTransport : public Transport {
 public:
  FolderTransport(std::filesystem::path folder, std::string from);
  void deliver(const Message& message, const std::string& id) override;
  std::string describe() const override { return "folder " + folder_.string(); }

 private:
  std::filesystem::path folder_;
  std::string from_;
  std::mutex mutex_;
};

}  // namespace qm::mail
