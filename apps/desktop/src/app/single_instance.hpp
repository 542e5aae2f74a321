#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <memory>

namespace qm::shell {

// One running copy per user: the first copy listens on a local socket named
// for the user; a later copy hands its arguments over and ends.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  enum class Role { first, forwarded, unanswered };

  explicit SingleInstance(QString name, QObject* parent = nullptr);

  // Either becomes the running copy (first) or hands `arguments` to it
  // (forwarded). unanswered: a copy holds the name but did not take them.
  Role claim(const QStringList& arguments);

  // The per-user name: the app identifier and a digest of the home folder.
  static QString name_for_current_user();

 signals:
  void arguments_received(const QStringList& arguments);

 private:
  std::optional<bool> forward(const QStringList& arguments);
  void on_connection();

  QString name_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace qm::shell
