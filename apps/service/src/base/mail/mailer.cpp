#include "base/mail/mailer.hpp"

#include <sodium.h>

#include <fstream>

#include "base/crypto/crypto.hpp"
#include "base/log/log.hpp"
#include "base/util/clock.hpp"

namespace qm::mail {

std::string encode_header(const std::string& text) {
  bool ascii = true;
  for (const char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return text;
  std::string b64(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(b64.data(), b64.size(), reinterpret_cast<const unsigned char*>(text.data()),
                    text.size(), sodium_base64_VARIANT_ORIGINAL);
  b64.resize(std::char_traits<char>::length(b64.c_str()));
  return "=?UTF-8?B?" + b64 + "?=";
}

FolderMailer::FolderMailer(std::filesystem::path folder, std::string from)
    : folder_(std::move(folder)), from_(std::move(from)) {
  std::filesystem::create_directories(folder_);
}

void FolderMailer::send(const Message& m) {
  const auto now = util::now();
  const auto id = crypto::new_uuid_v7();
  std::string text;
  text += "From: " + from_ + "\r\n";
  text += "To: " + m.to + "\r\n";
  text += "Subject: " + encode_header(m.subject) + "\r\n";
  text += "Date: " + util::format_http_date(now) + "\r\n";
  text += "Message-ID: <" + id + "@quillmoor.local>\r\n";
  text += "MIME-Version: 1.0\r\n";
  text += "Content-Type: text/plain; charset=utf-8\r\n";
  text += "Content-Transfer-Encoding: 8bit\r\n\r\n";
  for (const char c : m.body) {
    if (c == '\n')
      text += "\r\n";
    else
      text.push_back(c);
  }
  // Written under a temporary name and renamed, so a reader never sees half a file.
  const auto final_path = folder_ / (id + ".eml");
  const auto temp_path = folder_ / (id + ".tmp");
  {
    std::lock_guard lock(mutex_);
    std::ofstream out(temp_path, std::ios::binary);
    out << text;
    out.close();
    if (!out) throw std::runtime_error("could not write mail to " + folder_.string());
    std::filesystem::rename(temp_path, final_path);
  }
  log::info("mail_sent", {{"subject", m.subject}, {"file", final_path.filename().string()}});
}

}  // namespace qm::mail
