#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "app/close_choice.hpp"

namespace qm::shell {

class TokenVault;

// A command's answer: a JSON value, or a rejection with its message.
struct CommandOutcome {
  bool ok = true;
  QJsonValue value;  // null unless the command answers something
  QString error;

  static CommandOutcome resolved(QJsonValue value = QJsonValue::Null) {
    return {true, std::move(value), {}};
  }
  static CommandOutcome rejected(QString error) {
    return {false, QJsonValue::Null, std::move(error)};
  }
};

// What the commands ask of the rest of the shell.
struct ShellActions {
  // Hides the main window to the tray, or minimises it where no tray is shown.
  std::function<void()> hide_main_window;
  // {available, open, quit}: whether a tray shows the icon, and its items' words.
  std::function<QJsonObject()> tray_state;
  std::function<void()> quit;  // orderly exit with code 0
  std::function<void(const QString& open, const QString& quit)> set_tray_labels;
  std::function<std::optional<QString>()> local_data_dir;
  // The updater; each answers through its callback, later.
  std::function<void(std::function<void(CommandOutcome)>)> check_update;
  std::function<void(std::function<void(CommandOutcome)>)> install_update;
};

// Checks a call's arguments against the command's table: unknown commands and
// missing or mistyped arguments are refused before anything runs. Returns the
// rejection text, or nullopt when the call may run.
std::optional<QString> check_command_call(const QString& command, const QJsonValue& arguments);

// The named commands the pages call. Blocking work (the credential store) runs
// off the event loop; `done` is always called on the caller's thread.
class CommandBridge : public QObject {
  Q_OBJECT
 public:
  CommandBridge(TokenVault& vault, CloseChoice& close_choice, ShellActions actions,
                QObject* parent = nullptr);

  void invoke(const QString& command, const QJsonValue& arguments,
              std::function<void(CommandOutcome)> done);

 private:
  TokenVault& vault_;
  CloseChoice& close_choice_;
  ShellActions actions_;
};

}  // namespace qm::shell
