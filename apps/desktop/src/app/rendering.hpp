#pragma once

#include <QString>

namespace qm::shell {

// Whether an OpenGL renderer name is a processor emulating a graphics card
// (Mesa's llvmpipe and softpipe, SwiftShader, Windows' basic renderer).
bool is_software_renderer(const QString& renderer);

// Draws the windows' pages without OpenGL where OpenGL would only be
// emulated: the web engine then composites in software anyway, and handing
// its frames to an emulated graphics card only copies them once more, into
// memory the emulation keeps. With a real graphics card nothing changes, nor
// when QT_QUICK_BACKEND already names a way. Call after the application
// object is made and before the first page.
void choose_page_rendering();

// Whether the pages are drawn without a graphics card: chosen above, or
// asked for through QT_QUICK_BACKEND.
bool pages_drawn_in_software();

}  // namespace qm::shell
