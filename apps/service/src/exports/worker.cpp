#include "exports/worker.hpp"

#include "accounts/store.hpp"
#include "base/crypto/crypto.hpp"
#include "base/log/log.hpp"
#include "base/mail/templates.hpp"
#include "exports/zip.hpp"
#include "sync/clock.hpp"

namespace qm::exports {

namespace {

constexpr const char* kReadme =
    "Your Quillmoor data\n"
    "===================\n\n"
    "Everything Quillmoor keeps about you, as it stood when this archive was made.\n"
    "Each tool has one JSON file; inside it, one list of records per kind of record.\n"
    "Times are UTC, written as ISO 8601. Amounts of money are whole cents.\n\n"
    "account.json   your account: address, name, language and time zone\n"
    "settings.json  appearance, preferences and tour progress\n";

}  // namespace

Worker::Worker(app::Services& services, const Exporters& exporters)
    : s_(services), exporters_(exporters), name_(crypto::new_uuid_v7()) {}

void Worker::run_once() {
  s_.db.write([](db::Session& s) { expire_old(s); });
  for (;;) {
    const auto claim = claim_next(s_.db, name_, util::now() + kLease, kMaxAttempts);
    if (!claim) return;
    build_and_store(*claim);
  }
}

std::string Worker::build(const std::string& user) const {
  std::vector<ZipEntry> entries;
  entries.push_back({"README.txt", kReadme});
  // One read transaction: every file shows the same moment, and the writer
  // is never held while the archive is put together.
  s_.db.read([&](db::Session& s) {
    for (const auto& exporter : exporters_.all()) {
      entries.push_back(
          {exporter.file + ".json", boost::json::serialize(exporter.read(s, user)) + "\n"});
    }
  });
  return zip_stored(entries);
}

void Worker::build_and_store(const Claim& claim) {
  const auto started = std::chrono::steady_clock::now();
  std::optional<std::string> archive;
  try {
    archive = build(claim.user_id);
  } catch (const std::exception& e) {
    log::warn("export_build_failed", {{"job", claim.job_id}, {"error", e.what()}});
  }
  bool written = false;
  bool mailed = false;
  // Under the account's lock: deleting the account takes it too, so the
  // outcome lands either before the deletion (which then removes it) or
  // after it, when the job is gone and nothing is written.
  sync::write_account(s_.db, claim.user_id, [&](db::Session& s) {
    if (!archive) {
      written = finish_failed(s, claim, name_);
      return;
    }
    written = finish_ready(s, claim, name_, *archive, kArchiveLife);
    if (!written) return;
    const auto account = accounts::find_by_id(s, claim.user_id);
    if (!account) return;
    const auto link = s_.options.app_url + "/settings/privacy?export=" + claim.job_id + "#export";
    s_.mail.enqueue(s, mail::export_ready_mail(account->email, account->name, link,
                                               text::from_locale(account->locale)));
    mailed = true;
  });
  if (mailed) s_.mail.kick();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - started)
                      .count();
  if (!written) {
    // The job went away meanwhile (its account was deleted) or another
    // process took it over after this one's lease ran out.
    log::info("export_discarded", {{"job", claim.job_id}});
  } else {
    log::info(archive ? "export_ready" : "export_failed",
              {{"job", claim.job_id},
               {"bytes", std::to_string(archive ? archive->size() : 0)},
               {"ms", std::to_string(ms)}});
  }
}

}  // namespace qm::exports
