/*
 * Keeps the sign-in token in the system credential store through QtKeychain, and runs every store
 * job on a private worker thread. read, write and clear all go through run. It first answers from
 * the in-memory token if an earlier write could not reach the store; otherwise it queues a
 * keychain job and a deadline timer on the worker. Whichever of the job's answer and the timer
 * comes first passes through finish, which an atomic flag lets run once. finish turns an
 * unreachable store into a memory-only write and posts the result to the context object's thread.
 */
#include "vault/token_vault.hpp"

#include <qt6keychain/keychain.h>

#include <QPointer>
#include <QTimer>
#include <atomic>
#include <memory>

#include "app/app_identity.hpp"

namespace qm::shell {

namespace {

// The store is missing, refused, or did not answer: nothing can be kept there.
bool store_unreachable(QKeychain::Error error) {
  // These three errors count as an unreachable store; any other error reaches the caller as it is,
  // without the memory fallback.
  return error == QKeychain::NoBackendAvailable || error == QKeychain::OtherError ||
         error == QKeychain::AccessDenied;
}

}  // namespace

// An empty service name falls back to the app identifier, so the entry's service does not depend
// on what the caller passed.
TokenVault::TokenVault(QString service, std::chrono::milliseconds deadline)
    : service_(service.isEmpty() ? QString::fromLatin1(kAppIdentifier) : std::move(service)),
      deadline_(deadline),
      worker_(std::make_unique<QObject>()) {
  thread_.setObjectName(QStringLiteral("token-vault"));
  // After the move, every lambda queued to the worker, and the jobs and timers it parents, run on
  // thread_ rather than on the caller's event loop.
  worker_->moveToThread(&thread_);
  thread_.start();
}

TokenVault::~TokenVault() {
  // quit() only ends the loop once the current event is done; wait() blocks until the thread has
  // really finished.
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
  // Becomes null if context is destroyed first; deliver then drops the result instead of posting
  // to a dead object.
  const QPointer<QObject> receiver(context);
  auto deliver = [receiver, done = std::move(done)](VaultResult result) {
    if (!receiver) return;
    // Queued on the receiver, so done runs on the thread that owns context even though finish is
    // called on the worker thread.
    QMetaObject::invokeMethod(
        receiver.data(), [done, result = std::move(result)] { done(result); },
        Qt::QueuedConnection);
  };
  {
    // A run without a reachable store goes on from memory, without asking again.
    const std::lock_guard lock(memory_mutex_);
    // While a memory token exists the store is skipped: read returns it, write replaces it and
    // marks memory_only, and clear drops it, which sends the next call back to the store.
    if (memory_token_) {
      VaultResult result;
      if (operation == Operation::read) result.token = memory_token_;
      if (operation == Operation::write) {
        memory_token_ = token;
        result.memory_only = true;
      }
      if (operation == Operation::clear) memory_token_.reset();
      deliver(result);
      return;
    }
  }
  // The store's answer or the deadline, whichever comes first, is the one.
  auto answered = std::make_shared<std::atomic_bool>(false);
  // Example: a write whose store fails with AccessDenied arrives with ok false and unreachable
  // true, and leaves with ok true, memory_only set and the token remembered.
  auto finish = [this, operation, token, answered, deliver](VaultResult result, bool unreachable) {
    // exchange returns the earlier value, so only the first of the job's answer and the deadline
    // is delivered; the later one finds true and stops.
    if (answered->exchange(true)) return;
    if (unreachable) {
      switch (operation) {
        case Operation::write: {
          const std::lock_guard lock(memory_mutex_);
          memory_token_ = token;
          // The store's error is dropped: the caller sees success, marked as kept only in memory.
          result = VaultResult{};
          result.memory_only = true;
          break;
        }
        case Operation::clear:
          result = VaultResult{};  // nothing could have been kept there
          break;
        // A read that timed out or found no store keeps its error; no token is made up.
        case Operation::read:
          break;
      }
    }
    deliver(std::move(result));
  };
  QMetaObject::invokeMethod(
      worker_.get(),
      [this, operation, token, finish] {
        // Started on the worker before the job, so the deadline counts from when the worker picks
        // up the call.
        QTimer::singleShot(deadline_, worker_.get(), [finish] {
          VaultResult late;
          late.ok = false;
          late.error = QStringLiteral("the credential store did not answer");
          finish(late, true);
        });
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
        // Refuses the library's storage outside the credential store, so a missing backend
        // surfaces here as an error and takes the memory path.
        job->setInsecureFallback(false);
        job->setKey(key);
        QObject::connect(
            job, &QKeychain::Job::finished, job, [operation, finish](QKeychain::Job* j) {
              VaultResult result;
              // A missing entry is no failure for read or clear: the default result is ok with no
              // token. For write the same error goes on to the error branch.
              if (j->error() == QKeychain::EntryNotFound &&
                  (operation == Operation::read || operation == Operation::clear)) {
                finish(result, false);  // no token stored: an absent token, or nothing to clear
                return;
              }
              if (j->error() != QKeychain::NoError) {
                result.ok = false;
                result.error = j->errorString();
                // Only unreachable-store errors let finish apply the memory fallback.
                finish(result, store_unreachable(j->error()));
                return;
              }
              if (operation == Operation::read) {
                // The cast holds because only the read case created a ReadPasswordJob.
                result.token = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
              }
              finish(result, false);
            });
        job->start();
      },
      Qt::QueuedConnection);
}

}  // namespace qm::shell
