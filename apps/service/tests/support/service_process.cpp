/*
 * Runs the service binary as a child process with a random temporary data folder, sends its
 * standard error to a log file and waits for it to log the port it listens on. The database is
 * either the URL given with --db or a TestDatabase this object owns, which lives as long as the
 * process. stop, terminate and wait_exit share pid_, which is set to -1 once the child is reaped
 * so that later calls do nothing. The destructor stops the child and deletes the data folder.
 */
#include "support/service_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace qm::test {

namespace fs = std::filesystem;

ServiceProcess::ServiceProcess(std::vector<std::string> extra_args,
                               std::map<std::string, std::string> env, std::string binary) {
  std::random_device rd;
  // The random suffix gives each instance a folder of its own.
  data_dir_ = fs::temp_directory_path() / ("qm-service-test-" + std::to_string(rd()));
  fs::create_directories(data_dir_);
  log_file_ = data_dir_ / "service.log";

  if (binary.empty()) binary = QM_SERVICE_BINARY;
  // Port 0 lets the service choose a free port, which is then read back from its log.
  std::vector<std::string> args = {
      binary, "--listen", "127.0.0.1:0", "--data-dir", data_dir_.string(), "--log-level", "debug"};
  // With --db among extra_args the URL after it is used and no TestDatabase is made. An empty
  // TestDatabase URL adds no --db, so the service uses SQLite in the data folder.
  const auto named = std::find(extra_args.begin(), extra_args.end(), "--db");
  if (named != extra_args.end() && named + 1 != extra_args.end()) {
    db_url_ = *(named + 1);
  } else {
    database_ = std::make_unique<TestDatabase>();
    db_url_ = database_->url();
    if (!db_url_.empty()) {
      args.push_back("--db");
      args.push_back(db_url_);
    }
  }
  for (auto& a : extra_args) args.push_back(std::move(a));

  const int log_fd = ::open(log_file_.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  if (log_fd < 0) throw std::runtime_error("cannot open service log");
  pid_ = ::fork();
  // In the child, stderr goes to the log and env entries are set over the inherited environment
  // before execv replaces the process. Exit code 127 means execv failed.
  if (pid_ == 0) {
    ::dup2(log_fd, STDERR_FILENO);
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(log_fd);
  if (pid_ < 0) throw std::runtime_error("fork failed");

  // Matches the listening event in the JSON log lines, with the port written as a quoted string.
  const std::regex listening(R"re("event":"listening".*"port":"(\d+)")re");
  // Checks up to 500 times, 20 ms apart (about 10 s). A child that has already exited is reported
  // at once with its log.
  for (int i = 0; i < 500; ++i) {
    std::smatch m;
    const auto text = log_text();
    if (std::regex_search(text, m, listening)) {
      port_ = static_cast<unsigned short>(std::stoi(m[1]));
      return;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("service exited at start: " + text);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("service did not start: " + log_text());
}

std::string ServiceProcess::log_text() {
  std::ifstream in(log_file_);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void ServiceProcess::terminate() {
  if (pid_ > 0) ::kill(pid_, SIGTERM);
}

std::optional<int> ServiceProcess::wait_exit(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (pid_ > 0) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      // A child ended by a signal reports 128 plus the signal number, e.g. 143 for SIGTERM.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

int ServiceProcess::stop() {
  // Returns -1 when no child is running, e.g. after stop or wait_exit has already reaped it.
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGTERM);
  int status = 0;
  // Waits about 10 s after SIGTERM. Then it sends SIGKILL, reaps the child and returns -9 in place
  // of an exit status.
  for (int i = 0; i < 500; ++i) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return -9;
}

ServiceProcess::~ServiceProcess() {
  stop();
  std::error_code ec;
  // Uses the error_code overload, so a failed removal cannot throw out of the destructor.
  fs::remove_all(data_dir_, ec);
}

}  // namespace qm::test
