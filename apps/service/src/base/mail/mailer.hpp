#pragma once

#include <filesystem>
#include <mutex>
#include <string>

namespace qm::mail {

struct Message {
  std::string to;
  std::string subject;
  std::string body;  // plain text, UTF-8
};

// Delivers mail. The sink writes each message as an .eml file into a folder,
// for local use and tests; the log names the subject only, never the links.
class Mailer {
 public:
  virtual ~Mailer() = default;
  virtual void send(const Message& message) = 0;
};

class FolderMailer : public Mailer {
 public:
  FolderMailer(std::filesystem::path folder, std::string from);
  void send(const Message& message) override;

 private:
  std::filesystem::path folder_;
  std::string from_;
  std::mutex mutex_;
};

// RFC 2047 encoded-word for a header holding non-ASCII text.
std::string encode_header(const std::string& text);

}  // namespace qm::mail
