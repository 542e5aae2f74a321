#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <functional>
#include <optional>

namespace qm::shell {

// The outcome of a vault operation: a value (the token, or nothing) or the
// credential store's error text.
struct VaultResult {
  bool ok = true;
  std::optional<QString> token;  // read only; nullopt when none is stored
  QString error;
};

// The sign-in token in the system's credential store (service: the app
// identifier, account "api-token"). Nothing is cached: every call opens the
// entry anew. Store calls run on the vault's own thread, never on the event
// loop; each callback runs on the thread that owns `context`.
class TokenVault {
 public:
  using Callback = std::function<void(VaultResult)>;

  explicit TokenVault(QString service = {});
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
  QThread thread_;
  std::unique_ptr<QObject> worker_;  // lives on thread_
};

inline constexpr const char* kVaultAccount = "api-token";

}  // namespace qm::shell
