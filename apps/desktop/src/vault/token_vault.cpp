#include "vault/token_vault.hpp"

#include <qt6keychain/keychain.h>

#include <QPointer>

#include "app/app_identity.hpp"

namespace qm::shell {

TokenVault::TokenVault(QString service)
    : service_(service.isEmpty() ? QString::fromLatin1(kAppIdentifier) : std::move(service)),
      worker_(std::make_unique<QObject>()) {
  thread_.setObjectName(QStringLiteral("token-vault"));
  worker_->moveToThread(&thread_);
  thread_.start();
}

TokenVault::~TokenVault() {
  thread_.quit();
  thread_.wait();
  // The worker's thread has ended; deleting it here is safe.
  worker_.reset();
}

void TokenVault::read(QObject* context, Callback done) {
  run(Operation::read, {}, context, std::move(done));
}

void TokenVault::write(const QString& token, QObject* context, Callback done) {
  run(Operation::write, token, context, std::move(done));
}

void TokenVault::clear(QObject* context, Callback done) {
  run(Operation::clear, {}, context, std::move(done));
}

void TokenVault::run(Operation operation, const QString& token, QObject* context, Callback done) {
  const QPointer<QObject> receiver(context);
  auto deliver = [receiver, done = std::move(done)](VaultResult result) {
    if (!receiver) return;
    QMetaObject::invokeMethod(
        receiver.data(), [done, result = std::move(result)] { done(result); },
        Qt::QueuedConnection);
  };
  QMetaObject::invokeMethod(
      worker_.get(),
      [this, operation, token, deliver = std::move(deliver)] {
        QKeychain::Job* job = nullptr;
        const auto key = QString::fromLatin1(kVaultAccount);
        // Jobs delete themselves once finished; the worker parents them meanwhile.
        switch (operation) {
          case Operation::read:
            job = new QKeychain::ReadPasswordJob(service_, worker_.get());
            break;
          case Operation::write: {
            auto* write_job = new QKeychain::WritePasswordJob(service_, worker_.get());
            write_job->setTextData(token);
            job = write_job;
            break;
          }
          case Operation::clear:
            job = new QKeychain::DeletePasswordJob(service_, worker_.get());
            break;
        }
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(key);
        QObject::connect(
            job, &QKeychain::Job::finished, job, [operation, deliver](QKeychain::Job* j) {
              VaultResult result;
              if (j->error() == QKeychain::EntryNotFound &&
                  (operation == Operation::read || operation == Operation::clear)) {
                deliver(result);  // no token stored: an absent token, or nothing to clear
                return;
              }
              if (j->error() != QKeychain::NoError) {
                result.ok = false;
                result.error = j->errorString();
                deliver(result);
                return;
              }
              if (operation == Operation::read) {
                result.token = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
              }
              deliver(result);
            });
        job->start();
      },
      Qt::QueuedConnection);
}

}  // namespace qm::shell
