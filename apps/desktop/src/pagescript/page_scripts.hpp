#pragma once

#include <QString>

class QWebEnginePage;

namespace qm::shell {

// Puts the scripts every page of a window gets before its own code runs:
// the web channel, the page API of the bridge and the shell's page script,
// each with the window's label written in.
void install_page_scripts(QWebEnginePage& page, const QString& label);

}  // namespace qm::shell
