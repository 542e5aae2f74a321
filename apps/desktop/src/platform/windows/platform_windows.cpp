#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QProcess>
#include <QSaveFile>
#include <QWidget>
#include <cstdlib>

#include "app/app_identity.hpp"
#include "platform/platform.hpp"
#include "platform/windows/win32_shell.hpp"

namespace qm::shell::platform {

namespace {

std::optional<QString> app_folder(const std::optional<std::wstring>& base) {
  if (!base) return std::nullopt;
  return QDir::fromNativeSeparators(QString::fromStdWString(*base)) + QLatin1Char('/') +
         QString::fromLatin1(kAppIdentifier);
}

const std::wstring kRunEntryName = L"Quillmoor";
constexpr int kQuickCaptureHotKey = 1;

// Picks the hot key's message out of the thread's queue; unregisters with it.
class HotKeyFilter : public QObject, public QAbstractNativeEventFilter {
 public:
  HotKeyFilter(std::function<void()> pressed, QObject& context)
      : QObject(&context), pressed_(std::move(pressed)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~HotKeyFilter() override {
    if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    win32::unregister_quick_capture_hot_key(kQuickCaptureHotKey);
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "windows_generic_MSG") return false;
    if (!win32::is_hot_key_message(*static_cast<const MSG*>(message), kQuickCaptureHotKey)) {
      return false;
    }
    pressed_();
    return true;
  }

 private:
  std::function<void()> pressed_;
};

}  // namespace

std::optional<QString> single_instance_address(const QString& key) {
  // Pipe names are one namespace for the whole machine: the user's security
  // identifier makes the name this user's, the pipe grants access to this
  // user alone, and both ends still check the peer's user.
  const auto sid = win32::current_user_sid();
  if (!sid) return std::nullopt;
  return QString::fromLatin1(kAppIdentifier) + QLatin1Char('-') + QString::fromStdWString(*sid) +
         QLatin1Char('-') + key;
}

namespace {

// Delivers on the event loop what the pipe's thread received, for as long as
// the listener lives.
struct Relay {
  std::function<void(const QByteArray&)> received;
};

class PipeListener : public HandoverListener {
 public:
  std::shared_ptr<Relay> relay;
  win32::PipeServer server;  // stopped before the relay goes
};

}  // namespace

HandoverListening listen_for_handovers(const QString& address,
                                       std::function<void(const QByteArray&)> received) {
  auto listener = std::make_unique<PipeListener>();
  listener->relay = std::make_shared<Relay>(Relay{std::move(received)});
  const std::weak_ptr<Relay> relay = listener->relay;
  const auto started = listener->server.start(address.toStdWString(), [relay](std::string message) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [relay, bytes = QByteArray::fromStdString(message)] {
          if (const auto alive = relay.lock()) alive->received(bytes);
        },
        Qt::QueuedConnection);
  });
  switch (started) {
    case win32::PipeServer::Start::listening:
      return {std::move(listener), false};
    case win32::PipeServer::Start::in_use:
      return {nullptr, true};
    case win32::PipeServer::Start::failed:
      break;
  }
  return {nullptr, false};
}

Handover hand_over(const QString& address, const QByteArray& message) {
  switch (win32::send_over_pipe(address.toStdWString(), message.toStdString(), 3000)) {
    case win32::PipeSend::delivered:
      return Handover::delivered;
    case win32::PipeSend::refused:
      return Handover::refused;
    case win32::PipeSend::stranger:
      return Handover::stranger;
    case win32::PipeSend::nobody:
      break;
  }
  return Handover::nobody;
}

void remove_stale_handover_address(const QString&) {
  // A pipe ends with the last process that held it: nothing is left behind.
}

bool peer_is_current_user(qintptr descriptor, PeerEnd peer) {
  return win32::pipe_peer_is_current_user(reinterpret_cast<HANDLE>(descriptor),
                                          peer == PeerEnd::server);
}

std::optional<QString> config_dir() {
  return app_folder(win32::roaming_app_data_folder());
}

std::optional<QString> local_data_dir() {
  return app_folder(win32::local_app_data_folder());
}

void apply_glass_frame(QWidget& window) {
  const auto handle = reinterpret_cast<HWND>(window.winId());
  if (!win32::install_glass_frame(handle)) {
    qWarning() << "glass frame: no native window for" << window.objectName();
  }
}

std::optional<QString> enable_autostart(const QString& program) {
  const auto command = L"\"" + QDir::toNativeSeparators(program).toStdWString() + L"\" --autostart";
  if (auto error = win32::set_run_entry(kRunEntryName, command)) {
    return QString::fromStdWString(*error);
  }
  return std::nullopt;
}

std::optional<QString> disable_autostart() {
  if (auto error = win32::remove_run_entry(kRunEntryName)) return QString::fromStdWString(*error);
  return std::nullopt;
}

bool autostart_enabled() {
  return win32::has_run_entry(kRunEntryName);
}

std::optional<QString> register_quick_capture_shortcut(QObject& context,
                                                       std::function<void()> pressed) {
  if (auto error = win32::register_quick_capture_hot_key(kQuickCaptureHotKey)) {
    return QString::fromStdWString(*error);
  }
  new HotKeyFilter(std::move(pressed), context);  // parented to the context
  return std::nullopt;
}

QString program_for_starts() {
  // The installer keeps the program at one place across updates.
  return QCoreApplication::applicationFilePath();
}

std::optional<QString> register_url_scheme(const QString& program, const QString& scheme) {
  const auto native = QDir::toNativeSeparators(program);
  // A handler the person chose stays; this program's own may be renewed.
  if (const auto current = win32::url_scheme_command(scheme.toStdWString())) {
    if (!QString::fromStdWString(*current).contains(native, Qt::CaseInsensitive)) {
      return std::nullopt;
    }
  }
  const auto command = L"\"" + native.toStdWString() + L"\" \"%1\"";
  if (auto error = win32::set_url_scheme_handler(scheme.toStdWString(), command)) {
    return QString::fromStdWString(*error);
  }
  return std::nullopt;
}

std::variant<InstalledUpdate, QString> install_update(const QByteArray& release,
                                                      const QString& version) {
  const auto folder = QDir::temp().filePath(QStringLiteral("quillmoor-update"));
  if (!QDir().mkpath(folder)) return QStringLiteral("cannot create the download folder");
  const auto package = folder + QStringLiteral("/Quillmoor-") + version + QStringLiteral(".msi");
  QSaveFile file(package);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  file.write(release);
  if (!file.commit()) return file.errorString();
  // The package starts the program again when it is done.
  const auto msiexec = QDir(QString::fromWCharArray(_wgetenv(L"SystemRoot")))
                           .filePath(QStringLiteral("System32/msiexec.exe"));
  if (!QProcess::startDetached(
          QDir::toNativeSeparators(msiexec),
          {QStringLiteral("/i"), QDir::toNativeSeparators(package), QStringLiteral("/passive"),
           QStringLiteral("LAUNCHAPPLICATION=1")})) {
    return QStringLiteral("the installer could not be started");
  }
  return InstalledUpdate{std::nullopt};
}

void quit_on_termination_request(QObject&, std::function<void()>) {
  // Windows ends a windowed program through its windows (session end, close
  // messages), which the application already answers in order.
}

}  // namespace qm::shell::platform
