#pragma once

#include <QString>

class QWebEnginePage;

namespace qm::shell {

// Puts the scripts every page of a window gets before its own code runs:
// the web channel, the page API of the bridge and the shell's page script,
// each with the window's label written in. The page API also says whether
// the pages are drawn without a graphics card (`drawing`: "software" or
// "hardware"), so the app can spare such a machine its moving pictures.
void install_page_scripts(QWebEnginePage& page, const QString& label, bool software_drawing);

}  // namespace qm::shell
