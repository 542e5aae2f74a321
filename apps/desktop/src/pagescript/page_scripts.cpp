#include "pagescript/page_scripts.hpp"

#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

// The scripts are compiled into this library as resources; a static library
// must register its resources itself.
static void register_page_script_resources() {
  Q_INIT_RESOURCE(bridge);
  Q_INIT_RESOURCE(pagescript);
}

namespace qm::shell {

namespace {

QString resource_text(const QString& path) {
  static const bool registered = (register_page_script_resources(), true);
  (void)registered;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// Each script is built on its own: the engine drops copies of one script.
void add_page_script(QWebEnginePage& page, const QString& name, const QString& source) {
  QWebEngineScript script;
  script.setName(name);
  script.setSourceCode(source);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  page.scripts().insert(script);
}

}  // namespace

void install_page_scripts(QWebEnginePage& page, const QString& label, bool software_drawing) {
  add_page_script(page, QStringLiteral("qwebchannel"),
                  resource_text(QStringLiteral(":/qtwebchannel/qwebchannel.js")));
  auto api = resource_text(QStringLiteral(":/quillmoor/page_api.js"));
  api.replace(QStringLiteral("@LABEL@"), label);
  api.replace(QStringLiteral("@DRAWING@"),
              software_drawing ? QStringLiteral("software") : QStringLiteral("hardware"));
  add_page_script(page, QStringLiteral("quillmoor-page-api"), api);
  auto shell_script = resource_text(QStringLiteral(":/quillmoor/page_script.js"));
  shell_script.replace(QStringLiteral("@LABEL@"), label);
  add_page_script(page, QStringLiteral("quillmoor-page-script"), shell_script);
}

}  // namespace qm::shell
