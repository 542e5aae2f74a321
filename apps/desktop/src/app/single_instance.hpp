#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "platform/platform.hpp"

namespace qm::shell {

// One running copy per user: the first copy listens on the single-instance
// channel, a place only its user can reach (see platform.hpp); a later copy
// hands its arguments over and ends. Both ends check that the other runs as
// the same user before anything is sent or taken.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  enum class Role { first, forwarded, unanswered };

  explicit SingleInstance(QString address, QObject* parent = nullptr);

  // Either becomes the running copy (first) or hands `arguments` to it
  // (forwarded). unanswered: a copy holds the address but did not take them.
  // A listener of another user is never told anything: this copy then runs
  // on its own, without taking over later starts.
  Role claim(const QStringList& arguments);

  // Tells this user's profiles apart: a digest of the home folder.
  static QString profile_key();

 signals:
  void arguments_received(const QStringList& arguments);

 private:
  // Listens; true when another listener holds the address.
  bool listen();

  QString address_;
  std::unique_ptr<platform::HandoverListener> listener_;
};

}  // namespace qm::shell
