#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariant>

class QWebEnginePage;

namespace qm::shell {

class ShellApp;

// The shell's object in one page, reached by the injected page API over the
// web channel. Every call answers through `settled` with the caller's id.
// Calls are honoured only while the page shows the app's own origin.
class PageHost : public QObject {
  Q_OBJECT
 public:
  PageHost(QString label, QWebEnginePage& page, ShellApp& app, QObject* parent = nullptr);

  const QString& label() const { return label_; }
  // True once the page's script is connected and can receive events.
  bool attached() const { return attached_; }
  void detach() { attached_ = false; }

  // Sends an event to this page.
  void deliver(const QString& event, const QJsonValue& payload, const QString& source);

  Q_INVOKABLE void attach();
  Q_INVOKABLE void invoke(int id, const QString& command, const QJsonValue& arguments);
  Q_INVOKABLE void window(int id, const QString& operation, const QJsonValue& arguments);
  Q_INVOKABLE void autostart(int id, const QString& operation);
  Q_INVOKABLE void open_url(int id, const QString& url);
  Q_INVOKABLE void emit_event(int id, const QString& event, const QJsonValue& payload,
                              const QString& target);

 signals:
  // Values travel as variants: the channel carries them as plain JSON.
  void settled(int id, bool ok, const QVariant& value);
  void delivered(const QString& event, const QVariant& payload, const QString& source);

 private:
  bool trusted() const;
  void refuse(int id);

  QString label_;
  QWebEnginePage& page_;
  ShellApp& app_;
  bool attached_ = false;
};

// The addresses the opener hands to the system: web, mail and telephone.
bool may_open_externally(const QString& url);

}  // namespace qm::shell
