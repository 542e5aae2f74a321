#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <algorithm>
#include <csignal>
#include <cstdio>

#include "app/app_identity.hpp"
#include "platform/platform.hpp"
#include "updater/release_layout.hpp"

namespace qm::shell::platform {

namespace {

std::optional<QString> xdg_folder(QStandardPaths::StandardLocation location) {
  const auto base = QStandardPaths::writableLocation(location);
  if (base.isEmpty()) return std::nullopt;
  return base + QLatin1Char('/') + QString::fromLatin1(kAppIdentifier);
}

// Where installed releases live side by side (see install_update).
std::optional<QString> program_root() {
  const auto data = local_data_dir();
  if (!data) return std::nullopt;
  return *data + QStringLiteral("/program");
}

QString autostart_entry_path() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/autostart/") + QString::fromLatin1(kAppIdentifier) +
         QStringLiteral(".desktop");
}

// Desktop entry Exec= quoting: double quotes around the path, with the
// characters the format reserves escaped.
QString exec_quoted(const QString& program) {
  QString out;
  for (const QChar c : program) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\')) {
      out += QStringLiteral("\\\\");
    }
    out += c;
  }
  out.replace(QLatin1Char('%'), QStringLiteral("%%"));
  return QLatin1Char('"') + out + QLatin1Char('"');
}

// The write end of the pipe from the signal handler to the event loop.
int termination_pipe[2] = {-1, -1};

extern "C" void on_termination_signal(int) {
  const char byte = 1;
  // Only async-signal-safe work here: one byte into the pipe.
  [[maybe_unused]] const auto written = ::write(termination_pipe[0], &byte, 1);
}

}  // namespace

void quit_on_termination_request(QObject& context, std::function<void()> quit) {
  if (termination_pipe[0] != -1) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, termination_pipe) != 0) return;
  // Parented to the context, so it lives exactly as long as the shell.
  auto* notifier = new QSocketNotifier(termination_pipe[1], QSocketNotifier::Read, &context);
  QObject::connect(notifier, &QSocketNotifier::activated, &context, [quit = std::move(quit)] {
    char byte = 0;
    [[maybe_unused]] const auto got = ::read(termination_pipe[1], &byte, 1);
    quit();
  });
  struct sigaction action {};
  action.sa_handler = on_termination_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}

namespace {

// A folder only this user can enter: a real directory (no link), owned by
// the user, with no rights for group or others.
bool is_private_folder(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// $XDG_RUNTIME_DIR when it is what it should be; otherwise a folder in the
// user's data, made private when it is ours.
std::optional<QString> private_runtime_folder() {
  const auto runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (QDir::isAbsolutePath(runtime) && is_private_folder(runtime)) return runtime;
  const auto data = local_data_dir();
  if (!data || !QDir().mkpath(*data)) return std::nullopt;
  const auto folder = *data + QStringLiteral("/run");
  const auto encoded = QFile::encodeName(folder);
  ::mkdir(encoded.constData(), 0700);
  struct stat info {};
  if (::lstat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
      info.st_uid == ::geteuid()) {
    ::chmod(encoded.constData(), 0700);
  }
  if (!is_private_folder(folder)) return std::nullopt;
  return folder;
}

}  // namespace

std::optional<QString> single_instance_address(const QString& key) {
  const auto folder = private_runtime_folder();
  if (!folder) return std::nullopt;
  return *folder + QLatin1Char('/') + QString::fromLatin1(kAppIdentifier) + QLatin1Char('-') + key;
}

bool peer_is_current_user(qintptr descriptor, PeerEnd) {
  if (descriptor < 0) return false;
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) !=
      0) {
    return false;
  }
  return size == sizeof credentials && credentials.uid == ::geteuid();
}

std::optional<QString> config_dir() {
  return xdg_folder(QStandardPaths::GenericConfigLocation);
}

std::optional<QString> local_data_dir() {
  return xdg_folder(QStandardPaths::GenericDataLocation);
}

void apply_glass_frame(QWidget&) {
  // X11 window managers draw their own frames; the floating windows are
  // frameless there and their look comes from the page alone.
}

QString program_for_starts() {
  // The running program with every link resolved, as the system reports it.
  const auto running = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  if (running.isEmpty()) return QCoreApplication::applicationFilePath();
  const auto root = program_root();
  const auto canonical_root = root ? QFileInfo(*root).canonicalFilePath() : QString();
  if (canonical_root.isEmpty()) return running;
  const auto stable = stable_program_path(running, canonical_root);
  // Only a link that exists can start anything.
  return QFileInfo::exists(stable) ? stable : running;
}

std::optional<QString> enable_autostart(const QString& program) {
  const auto path = autostart_entry_path();
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    return QStringLiteral("cannot create the autostart folder");
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  const auto entry = QStringLiteral(
                         "[Desktop Entry]\nType=Application\nName=Quillmoor\nExec=%1 --autostart\n"
                         "X-GNOME-Autostart-enabled=true\n")
                         .arg(exec_quoted(program));
  file.write(entry.toUtf8());
  if (!file.commit()) return file.errorString();
  return std::nullopt;
}

std::optional<QString> disable_autostart() {
  QFile file(autostart_entry_path());
  if (file.exists() && !file.remove()) return file.errorString();
  return std::nullopt;
}

bool autostart_enabled() {
  return QFile::exists(autostart_entry_path());
}

}  // namespace qm::shell::platform

namespace qm::shell::platform {

std::optional<QString> register_url_scheme(const QString& program, const QString& scheme) {
  // A desktop entry of its own for the handler, so that the launcher entry an
  // installer may add keeps its own contents.
  const auto entry_name =
      QString::fromLatin1(kAppIdentifier) + QStringLiteral("-url-handler.desktop");
  const auto folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                      QStringLiteral("/applications");
  if (!QDir().mkpath(folder)) return QStringLiteral("cannot create the applications folder");
  const auto entry =
      QStringLiteral(
          "[Desktop Entry]\nType=Application\nName=Quillmoor\nExec=%1 %u\nNoDisplay=true\n"
          "Terminal=false\nMimeType=x-scheme-handler/%2;\n")
          .arg(exec_quoted(program), scheme)
          .toUtf8();
  const auto path = folder + QLatin1Char('/') + entry_name;
  QFile current(path);
  const bool unchanged = current.open(QIODevice::ReadOnly) && current.readAll() == entry;
  current.close();
  if (!unchanged) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    file.write(entry);
    if (!file.commit()) return file.errorString();
  }
  // The default handler lives in the user's mimeapps.list, which xdg-mime
  // reads and edits the way every desktop does.
  const auto xdg_mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (xdg_mime.isEmpty()) return QStringLiteral("xdg-mime is not installed");
  const auto mime_type = QStringLiteral("x-scheme-handler/") + scheme;
  QProcess query;
  query.start(xdg_mime, {QStringLiteral("query"), QStringLiteral("default"), mime_type});
  if (!query.waitForFinished(10000) || query.exitStatus() != QProcess::NormalExit ||
      query.exitCode() != 0) {
    return QStringLiteral("xdg-mime could not tell the current handler");
  }
  const auto handler = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
  if (handler == entry_name) return std::nullopt;  // already this program
  // A handler the person chose stays; only an unset one, or the launcher
  // entry of this program that an installer may have named, is taken over.
  const auto launcher = QString::fromLatin1(kAppIdentifier) + QStringLiteral(".desktop");
  if (!handler.isEmpty() && handler != launcher) return std::nullopt;
  QProcess set_default;
  set_default.start(xdg_mime, {QStringLiteral("default"), entry_name, mime_type});
  if (!set_default.waitForFinished(10000) || set_default.exitStatus() != QProcess::NormalExit ||
      set_default.exitCode() != 0) {
    return QStringLiteral("xdg-mime could not set the handler");
  }
  return std::nullopt;
}

}  // namespace qm::shell::platform

namespace qm::shell::platform {

namespace {

// Release versions become folder names: nothing but what a version holds.
bool safe_folder_name(const QString& version) {
  if (version.isEmpty() || version.startsWith(QLatin1Char('.'))) return false;
  return std::all_of(version.begin(), version.end(), [](QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
           c == QLatin1Char('+');
  });
}

}  // namespace

std::variant<InstalledUpdate, QString> install_update(const QByteArray& release,
                                                      const QString& version) {
  const auto program_folder = program_root();
  if (!program_folder) return QStringLiteral("the data folder cannot be resolved");
  if (!safe_folder_name(version)) return QStringLiteral("the release version is not usable");
  const QDir root(*program_folder);
  if (!QDir().mkpath(root.filePath(QStringLiteral("versions")))) {
    return QStringLiteral("cannot create the program folder");
  }
  const auto archive = root.filePath(QStringLiteral("release.tar.gz"));
  {
    QSaveFile file(archive);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    file.write(release);
    if (!file.commit()) return file.errorString();
  }
  const auto target = root.filePath(QStringLiteral("versions/") + version);
  const auto unpacking = target + QStringLiteral(".partial");
  QDir(unpacking).removeRecursively();
  if (!QDir().mkpath(unpacking)) return QStringLiteral("cannot create the version folder");
  // The archive holds one top folder (the release's name) with bin/ inside.
  QProcess tar;
  tar.start(QStringLiteral("tar"),
            {QStringLiteral("-xzf"), archive, QStringLiteral("-C"), unpacking,
             QStringLiteral("--strip-components=1"), QStringLiteral("--no-same-owner")});
  const bool unpacked = tar.waitForFinished(120000) && tar.exitStatus() == QProcess::NormalExit &&
                        tar.exitCode() == 0;
  QFile::remove(archive);
  const auto program = QStringLiteral("/bin/quillmoor");
  if (!unpacked || !QFileInfo(unpacking + program).isExecutable()) {
    QDir(unpacking).removeRecursively();
    return QStringLiteral("the release archive could not be unpacked");
  }
  QDir(target).removeRecursively();
  if (!QDir().rename(unpacking, target)) return QStringLiteral("cannot place the new version");
  // The switch itself: a fresh link renamed over the old one.
  const auto link = root.filePath(QStringLiteral("current"));
  const QFileInfo in_use(link);
  const auto previous =
      in_use.isSymLink() ? installed_version_of(in_use.symLinkTarget(), root.path()) : QString();
  const auto fresh = link + QStringLiteral(".new");
  QFile::remove(fresh);
  if (!QFile::link(QStringLiteral("versions/") + version, fresh) ||
      ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(link).constData()) != 0) {
    QFile::remove(fresh);
    return QStringLiteral("cannot switch to the new version");
  }
  // One rollback stays: the version in use before, and the one running now.
  const auto running =
      installed_version_of(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                           QFileInfo(root.path()).canonicalFilePath());
  const auto folders =
      QDir(root.filePath(QStringLiteral("versions"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const auto& doomed : versions_to_remove(folders, version, previous, running)) {
    if (!QDir(root.filePath(QStringLiteral("versions/") + doomed)).removeRecursively()) {
      qWarning().noquote() << "update: could not remove the old version" << doomed;
    }
  }
  return InstalledUpdate{link + program};
}

}  // namespace qm::shell::platform
