#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/db/database.hpp"
#include "base/mail/mailer.hpp"

namespace qm::mail {

struct QueueOptions {
  // The first retry waits this long; each further one twice as long, up to `max_retry`.
  std::chrono::milliseconds first_retry{std::chrono::seconds(30)};
  std::chrono::milliseconds max_retry{std::chrono::hours(1)};
  // How often the sender looks for mail that another instance queued or that is due again.
  std::chrono::milliseconds poll{std::chrono::seconds(10)};
  // How long a claim holds; past it, any instance may take the mail over.
  std::chrono::milliseconds lease{std::chrono::minutes(2)};
  // A mail that could not go out for this long is given up (its links are long dead).
  std::chrono::milliseconds give_up_after{std::chrono::hours(24 * 7)};
};

// Outgoing mail kept in the database until it has gone out. A request queues
// its mails inside its own transaction, so they go out if and only if its
// writes stay; the sender thread delivers them later and never holds up a
// request. Several instances may share one database: each mail is claimed by
// one sender for a lease time before it is tried, and removed by that sender
// once delivered.
class MailQueue {
 public:
  MailQueue(db::Database& db, std::unique_ptr<Transport> transport, QueueOptions options = {});
  ~MailQueue();
  MailQueue(const MailQueue&) = delete;
  MailQueue& operator=(const MailQueue&) = delete;

  // Inside the caller's write transaction.
  void enqueue(db::Session& session, const Message& message);
  // Tells the sender that new mail is waiting; call after the transaction committed.
  void kick();

  // Starts the sender thread; without it mail goes out only through deliver_due.
  void start();
  // Tries every mail that is due and not claimed by a live sender; answers how many went out.
  std::int64_t deliver_due();

 private:
  bool deliver_one(const std::string& id);
  void wait(std::chrono::milliseconds d);

  db::Database& db_;
  std::unique_ptr<Transport> transport_;
  QueueOptions options_;
  std::string instance_;  // this sender's name on its claims
  std::mutex mutex_;
  std::condition_variable wake_;
  bool kicked_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace qm::mail
