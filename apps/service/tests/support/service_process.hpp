#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/http_client.hpp"
#include "support/test_database.hpp"

namespace qm::test {

// Runs the real service binary on a loopback port with a fresh data folder and
// a fresh database (see TestDatabase; unless `extra_args` names one with
// --db), and stops it (SIGTERM) when destroyed.
class ServiceProcess {
 public:
  // `binary` defaults to the service itself; tests may run a variant of it.
  explicit ServiceProcess(std::vector<std::string> extra_args = {},
                          std::map<std::string, std::string> env = {}, std::string binary = {});
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  unsigned short port() const { return port_; }
  int pid() const { return pid_; }
  const std::filesystem::path& data_dir() const { return data_dir_; }
  std::filesystem::path mail_dir() const { return data_dir_ / "mail"; }
  HttpClient client() const { return HttpClient("127.0.0.1", port_); }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The --db it was started with (empty: SQLite in the data folder).
  const std::string& db_url() const { return db_url_; }

  // Sends SIGTERM and waits; returns the exit status.
  int stop();
  // Sends SIGTERM only; wait_exit then waits up to `limit` for the exit status
  // (nullopt: still running).
  void terminate();
  std::optional<int> wait_exit(std::chrono::milliseconds limit);
  // Everything the service wrote to standard error so far.
  std::string log_text();

 private:
  std::unique_ptr<TestDatabase> database_;
  std::string db_url_;
  std::filesystem::path data_dir_;
  std::filesystem::path log_file_;
  int pid_ = -1;
  unsigned short port_ = 0;
};

}  // namespace qm::test
