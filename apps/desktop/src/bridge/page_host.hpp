#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariant>

class QWebEnginePage;

namespace qm::shell {

class ShellApp;

// The shell's object in one page, reached by the injected page API over the
// web channel. Every call answers through `settled` with the caller's page
// load and id. Each load of the page attaches with a key of its own; answers
// to calls of an earlier load are dropped, since the ids start over with
// every load. Calls are honoured only while the page shows the app's own
// origin.
class PageHost : public QObject {
  Q_OBJECT
 public:
  PageHost(QString label, QWebEnginePage& page, ShellApp& app, QObject* parent = nullptr);

  const QString& label() const { return label_; }
  // True once the page's script is connected and can receive events.
  bool attached() const { return attached_; }
  // A load has started: no events until a document attaches again.
  void detach();
  // The load stopped before it replaced the document: the document that
  // attached last gets events again.
  void resume();
  // The document is gone with its renderer: nothing of it is answered.
  void document_gone();

  // Sends an event to this page.
  void deliver(const QString& event, const QJsonValue& payload, const QString& source);

  Q_INVOKABLE void attach(const QString& load);
  Q_INVOKABLE void invoke(const QString& load, int id, const QString& command,
                          const QJsonValue& arguments);
  Q_INVOKABLE void window(const QString& load, int id, const QString& operation,
                          const QJsonValue& arguments);
  Q_INVOKABLE void autostart(const QString& load, int id, const QString& operation);
  Q_INVOKABLE void open_url(const QString& load, int id, const QString& url);
  Q_INVOKABLE void emit_event(const QString& load, int id, const QString& event,
                              const QJsonValue& payload, const QString& target);

 signals:
  // Values travel as variants: the channel carries them as plain JSON.
  void settled(const QString& load, int id, bool ok, const QVariant& value);
  void delivered(const QString& event, const QVariant& payload, const QString& source);

 private:
  bool trusted() const;
  // True when `load` is the page's current load and it may use the shell;
  // a page off the app's origin is refused, a load that is gone not answered.
  bool admit(const QString& load, int id);
  void settle(const QString& load, int id, bool ok, const QVariant& value);

  QString label_;
  QWebEnginePage& page_;
  ShellApp& app_;
  bool attached_ = false;
  QString load_;  // the key of the load that attached last; empty until one did
};

// The addresses the opener hands to the system: web, mail and telephone.
bool may_open_externally(const QString& url);

}  // namespace qm::shell
