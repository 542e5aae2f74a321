/*
 * Validates and runs the commands the pages send. check_command_call matches the name against a
 * fixed table and checks each declared argument's presence and JSON type. invoke runs that check
 * first, then dispatches by name to the token vault, the close choice or a ShellActions callback,
 * and reports through done. Vault results are mapped to an outcome in one place. Commands whose
 * action is unset answer with a rejection or an empty value.
 */
#include "bridge/command_bridge.hpp"

#include <QJsonObject>
#include <algorithm>
#include <vector>

#include "bridge/install_id.hpp"
#include "vault/token_vault.hpp"

namespace qm::shell {

namespace {

enum class ArgumentType { text, boolean };

struct Argument {
  const char* name;
  ArgumentType type;
};

struct CommandSpec {
  const char* name;
  std::vector<Argument> arguments;
};

// Built once on first call. Each entry lists only required arguments, and keys a call sends beyond
// them are not checked.
const std::vector<CommandSpec>& command_table() {
  static const std::vector<CommandSpec> table{
      {"auth_token_read", {}},
      {"auth_token_write", {{"token", ArgumentType::text}}},
      {"auth_token_clear", {}},
      {"device_name", {}},
      {"update_check", {}},
      {"update_install", {}},
      {"tray_labels", {{"open", ArgumentType::text}, {"quit", ArgumentType::text}}},
      {"close_choice", {{"tray", ArgumentType::boolean}, {"now", ArgumentType::boolean}}},
      {"tray_state", {}},
      {"app_quit", {}},
  };
  return table;
}

}  // namespace

std::optional<QString> check_command_call(const QString& command, const QJsonValue& arguments) {
  const auto& table = command_table();
  const auto spec = std::find_if(table.begin(), table.end(), [&](const CommandSpec& s) {
    return command == QLatin1String(s.name);
  });
  if (spec == table.end()) return QStringLiteral("command %1 not found").arg(command);
  // A null or absent arguments value counts as an empty object, so commands with no arguments
  // accept it; any other non-object is refused.
  if (!arguments.isObject() && !(arguments.isNull() || arguments.isUndefined())) {
    return QStringLiteral("invalid args for command %1: expected an object").arg(command);
  }
  const auto object = arguments.toObject();
  for (const auto& argument : spec->arguments) {
    const auto name = QLatin1String(argument.name);
    const auto value = object.value(name);
    // Example: tray_labels with {"open": "Open"} stops here with "missing required key quit"; a
    // null value counts as missing too.
    if (value.isUndefined() || value.isNull()) {
      return QStringLiteral("invalid args for command %1: missing required key %2")
          .arg(command, name);
    }
    const bool right_type = argument.type == ArgumentType::text ? value.isString() : value.isBool();
    if (!right_type) {
      return QStringLiteral("invalid args for command %1: key %2 must be %3")
          .arg(command, name,
               argument.type == ArgumentType::text ? QStringLiteral("a string")
                                                   : QStringLiteral("a boolean"));
    }
  }
  return std::nullopt;
}

CommandBridge::CommandBridge(TokenVault& vault, CloseChoice& close_choice, ShellActions actions,
                             QObject* parent)
    : QObject(parent), vault_(vault), close_choice_(close_choice), actions_(std::move(actions)) {}

void CommandBridge::invoke(const QString& command, const QJsonValue& arguments,
                           std::function<void(CommandOutcome)> done) {
  if (auto refusal = check_command_call(command, arguments)) {
    done(CommandOutcome::rejected(*refusal));
    return;
  }
  const auto args = arguments.toObject();
  // Maps a vault result in this order: an error rejects, a token resolves with it, a memory-only
  // result resolves with "memory", and anything else resolves with null.
  const auto from_vault = [done](VaultResult result) {
    if (!result.ok) {
      done(CommandOutcome::rejected(result.error));
    } else if (result.token) {
      done(CommandOutcome::resolved(*result.token));
    } else if (result.memory_only) {
      // Signed in for this run only; the page tells the person once.
      done(CommandOutcome::resolved(QStringLiteral("memory")));
    } else {
      done(CommandOutcome::resolved());
    }
  };
  if (command == QLatin1String("auth_token_read")) {
    vault_.read(this, from_vault);
  } else if (command == QLatin1String("auth_token_write")) {
    vault_.write(args.value(QLatin1String("token")).toString(), this, from_vault);
  } else if (command == QLatin1String("auth_token_clear")) {
    vault_.clear(this, from_vault);
  } else if (command == QLatin1String("device_name")) {
    // The identifier file lives in the local data folder, so without that folder no device name
    // can be formed.
    const auto folder = actions_.local_data_dir ? actions_.local_data_dir() : std::nullopt;
    if (!folder) {
      done(CommandOutcome::rejected(QStringLiteral("the local data folder cannot be resolved")));
      return;
    }
    done(CommandOutcome::resolved(device_name_for(read_or_create_install_id(*folder))));
  } else if (command == QLatin1String("update_check")) {
    if (!actions_.check_update) {
      done(CommandOutcome::rejected(QStringLiteral("this shell has no updater")));
      return;
    }
    // done is handed over, so the updater answers later rather than within this call.
    actions_.check_update(std::move(done));
  } else if (command == QLatin1String("update_install")) {
    if (!actions_.install_update) {
      done(CommandOutcome::rejected(QStringLiteral("this shell has no updater")));
      return;
    }
    actions_.install_update(std::move(done));
  } else if (command == QLatin1String("tray_labels")) {
    if (actions_.set_tray_labels) {
      actions_.set_tray_labels(args.value(QLatin1String("open")).toString(),
                               args.value(QLatin1String("quit")).toString());
    }
    // Resolves whether or not a setter is set.
    done(CommandOutcome::resolved());
  } else if (command == QLatin1String("tray_state")) {
    done(CommandOutcome::resolved(actions_.tray_state ? actions_.tray_state() : QJsonObject{}));
  } else if (command == QLatin1String("app_quit")) {
    // Answers before quitting, for the same reason given under close_choice below.
    done(CommandOutcome::resolved());
    if (actions_.quit) actions_.quit();
  } else if (command == QLatin1String("close_choice")) {
    const bool tray = args.value(QLatin1String("tray")).toBool();
    // The choice is stored before the answer and before any action, and is kept whether or not
    // "now" is set.
    close_choice_.set(tray);
    // Answer first: quitting ends the page that is waiting for this answer.
    done(CommandOutcome::resolved());
    if (args.value(QLatin1String("now")).toBool()) {
      if (tray && actions_.hide_main_window) actions_.hide_main_window();
      if (!tray && actions_.quit) actions_.quit();
    }
  }
}

}  // namespace qm::shell
