/*
 * Keeps outgoing mail in the mail_queue table and sends it from one background thread. enqueue
 * adds a row inside the caller's session. The loop that start launches calls deliver_due, then
 * sleeps until the next retry is due, the poll interval passes, kick is called or the queue is
 * destroyed. deliver_one claims a row with a lease under this instance's id and hands it to the
 * transport; it then deletes the row, schedules a retry, or gives the mail up.
 */
#include "base/mail/queue.hpp"

#include <algorithm>

#include "base/crypto/crypto.hpp"
#include "base/log/log.hpp"
#include "base/util/clock.hpp"

namespace qm::mail {

namespace {

constexpr std::int64_t kBatch = 50;

// Doubles first_retry for each attempt after the first, capped at max_retry: with 30 s and a 1 h
// cap, attempts 1, 2 and 3 wait 30, 60 and 120 s. Doubling stops at the cap, so a large count
// cannot overflow.
std::chrono::milliseconds retry_delay(const QueueOptions& o, std::int64_t attempts) {
  auto delay = o.first_retry;
  for (std::int64_t i = 1; i < attempts && delay < o.max_retry; ++i) delay *= 2;
  return std::min(delay, o.max_retry);
}

}  // namespace

MailQueue::MailQueue(db::Database& db, std::unique_ptr<Transport> transport, QueueOptions options)
    : db_(db),
      transport_(std::move(transport)),
      options_(options),
      instance_(crypto::new_uuid_v7()) {}

// stopping_ is set under the mutex so the waiting loop sees it, and the transport is aborted
// before the join so that a slow delivery does not hold up destruction.
MailQueue::~MailQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  transport_->abort();
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void MailQueue::enqueue(db::Session& s, const Message& m) {
  const auto now = util::format_utc(util::now());
  s.execute(
      "INSERT INTO mail_queue (id, recipient, subject, body, attempts, next_attempt_at, "
      "claimed_by, claim_until, last_error, created_at) "
      "VALUES (?, ?, ?, ?, 0, ?, NULL, NULL, NULL, ?)",
      {crypto::new_uuid_v7(), m.to, m.subject, m.body, now, now});
}

void MailQueue::kick() {
  {
    std::lock_guard lock(mutex_);
    // A flag and not just a notify, so a kick made while the thread is busy delivering still cuts
    // the next pause short.
    kicked_ = true;
  }
  wake_.notify_all();
}

void MailQueue::start() {
  // A second call while the thread is running does nothing.
  if (thread_.joinable()) return;
  log::info("mail_sender_started", {{"transport", transport_->describe()}});
  thread_ = std::thread([this] {
    for (;;) {
      try {
        deliver_due();
      } catch (const std::exception& e) {
        // A busy or unreachable database: the next round tries again.
        log::warn("mail_queue_failed", {{"error", e.what()}});
      }
      std::chrono::milliseconds pause = options_.poll;
      try {
        // Sleep no longer than until the next retry falls due.
        const auto now = util::now();
        const auto next = db_.read_value<std::optional<std::string>>([&](db::Session& s) {
          auto row = s.query_one(
              "SELECT MIN(next_attempt_at) FROM mail_queue WHERE claim_until "
              "IS NULL OR claim_until <= ?",
              {util::format_utc(now)});
          return row ? row->optional_text(0) : std::nullopt;
        });
        if (const auto due = next ? util::parse_iso(*next) : std::nullopt) {
          // A retry already past gives a negative span, which is clamped up to 10 ms; a retry
          // further off than poll waits only poll.
          pause = std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(*due - now),
                             std::chrono::milliseconds(10), options_.poll);
        }
      } catch (const std::exception&) {
        // Keep the usual pause.
      }
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, pause, [this] { return stopping_ || kicked_; });
      if (stopping_) return;
      // Several kicks during one round collapse into one further round.
      kicked_ = false;
    }
  });
}

std::int64_t MailQueue::deliver_due() {
  std::int64_t sent = 0;
  for (;;) {
    const auto now = util::format_utc(util::now());
    const auto ids = db_.read_value<std::vector<std::string>>([&](db::Session& s) {
      std::vector<std::string> out;
      for (const auto& row :
           s.query("SELECT id FROM mail_queue WHERE next_attempt_at <= ? AND (claim_until IS NULL "
                   "OR claim_until <= ?) ORDER BY next_attempt_at, id LIMIT ?",
                   {now, now, kBatch})) {
        out.push_back(row.text(0));
      }
      return out;
    });
    for (const auto& id : ids) {
      {
        std::lock_guard lock(mutex_);
        // Checked between mails, so a stop is not held up by a long batch.
        if (stopping_) return sent;
      }
      if (deliver_one(id)) ++sent;
    }
    // A full batch may mean more mail is due, so another batch is read; a short batch ends the
    // run.
    if (static_cast<std::int64_t>(ids.size()) < kBatch) return sent;
  }
}

bool MailQueue::deliver_one(const std::string& id) {
  const auto now = util::now();
  const auto now_text = util::format_utc(now);
  // The claim: of all senders that saw this mail as free, exactly one changes the row.
  const auto claimed = db_.write_value<std::int64_t>([&](db::Session& s) {
    // The conditions are checked again in the update, and its changed-row count tells whether this
    // instance won. attempts rises here, so a delivery cut short still counts as an attempt.
    return s.execute(
        "UPDATE mail_queue SET claimed_by = ?, claim_until = ?, attempts = attempts + 1 "
        "WHERE id = ? AND next_attempt_at <= ? AND (claim_until IS NULL OR claim_until <= ?)",
        {instance_, util::format_utc(now + options_.lease), id, now_text, now_text});
  });
  if (claimed != 1) return false;
  Message m;
  std::int64_t attempts = 0;
  std::string created_at;
  const bool found = db_.read_value<bool>([&](db::Session& s) {
    // Filtered by claimed_by: if the lease already ran out and another sender took the row,
    // nothing is read and the mail is left to that sender.
    auto row = s.query_one(
        "SELECT recipient, subject, body, attempts, created_at FROM mail_queue "
        "WHERE id = ? AND claimed_by = ?",
        {id, instance_});
    if (!row) return false;
    m = {row->text(0), row->text(1), row->text(2)};
    attempts = row->integer(3);
    created_at = row->text(4);
    return true;
  });
  if (!found) return false;
  try {
    transport_->deliver(m, id);
  } catch (const std::exception& e) {
    const bool hopeless = dynamic_cast<const Undeliverable*>(&e) != nullptr;
    const auto created = util::parse_iso(created_at);
    // A created_at that does not parse counts as too old.
    const bool too_old = !created || *created + options_.give_up_after <= now;
    if (hopeless || too_old) {
      db_.write([&](db::Session& s) {
        s.execute("DELETE FROM mail_queue WHERE id = ? AND claimed_by = ?", {id, instance_});
      });
      log::error("mail_given_up", {{"mail", id},
                                   {"subject", m.subject},
                                   {"attempts", std::to_string(attempts)},
                                   {"error", e.what()}});
      return false;
    }
    const auto retry_at = util::format_utc(util::now() + retry_delay(options_, attempts));
    // Releasing the claim makes the row free again at retry_at; the stored error is cut to 500
    // characters.
    db_.write([&](db::Session& s) {
      s.execute(
          "UPDATE mail_queue SET claimed_by = NULL, claim_until = NULL, next_attempt_at = ?, "
          "last_error = ? WHERE id = ? AND claimed_by = ?",
          {retry_at, std::string(e.what()).substr(0, 500), id, instance_});
    });
    log::warn("mail_failed", {{"mail", id},
                              {"attempts", std::to_string(attempts)},
                              {"retry_at", retry_at},
                              {"error", e.what()}});
    return false;
  }
  // Delivered: the row goes, once, by the sender that holds the claim. A row
  // left behind would go out again when the lease ends, so a busy database
  // gets a few more tries.
  for (int attempt = 1;; ++attempt) {
    try {
      db_.write([&](db::Session& s) {
        s.execute("DELETE FROM mail_queue WHERE id = ? AND claimed_by = ?", {id, instance_});
      });
      break;
    } catch (const std::exception& e) {
      if (attempt == 5) {
        log::error("mail_sent_but_kept", {{"mail", id}, {"error", e.what()}});
        // Rethrown to the loop in start, which logs it; the row stays claimed until its lease
        // ends.
        throw;
      }
      // Waits 200, 400, 600 and 800 ms between the five tries.
      std::this_thread::sleep_for(std::chrono::milliseconds(200 * attempt));
    }
  }
  log::info("mail_sent",
            {{"mail", id}, {"subject", m.subject}, {"attempts", std::to_string(attempts)}});
  return true;
}

}  // namespace qm::mail
