#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace qm::shell {

// The outcome of a vault operation: a value (the token, or nothing) or the
// credential store's error text.
struct VaultResult {
  bool ok = true;
  std::optional<QString> token;  // read only; nullopt when none is stored
  QString error;
  // A write the store could not take: the token is kept in memory for this run.
  bool memory_only = false;
};

// The sign-in token in the system's credential store (service: the app
// identifier, account "api-token"). Every call opens the entry anew, unless
// the store could not be reached: then a written token is kept in memory and
// answers every read until the program ends. Store calls run on the vault's
// own thread, never on the event loop, and each answers within `deadline`;
// each callback runs on the thread that owns `context`.
class TokenVault {
 public:
  using Callback = std::function<void(VaultResult)>;

  explicit TokenVault(QString service = {}, std::chrono::milliseconds deadline = kDefaultDeadline);
  static constexpr std::chrono::milliseconds kDefaultDeadline{10000};
  ~TokenVault();
  TokenVault(const TokenVault&) = delete;
  TokenVault& operator=(const TokenVault&) = delete;

  void read(QObject* context, Callback done);
  void write(const QString& token, QObject* context, Callback done);
  void clear(QObject* context, Callback done);

 private:
  enum class Operation { read, write, clear };
  void run(Operation operation, const QString& token, QObject* context, Callback done);

  QString service_;
  std::chrono::milliseconds deadline_;
  std::mutex memory_mutex_;
  std::optional<QString> memory_token_;  // set only while the store cannot be reached
  QThread thread_;
  std::unique_ptr<QObject> worker_;  // lives on thread_
};

inline constexpr const char* kVaultAccount = "api-token";

}  // namespace qm::shell
