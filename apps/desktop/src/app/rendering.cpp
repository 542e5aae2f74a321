#include "app/rendering.hpp"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <array>

namespace qm::shell {

namespace {

// The renderer's name, or nothing where no OpenGL context can be made.
QString opengl_renderer() {
  QOpenGLContext context;
  if (!context.create()) return {};
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return {};
  const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  QString renderer = name ? QString::fromLatin1(name) : QString();
  context.doneCurrent();
  return renderer;
}

}  // namespace

bool is_software_renderer(const QString& renderer) {
  static constexpr std::array kSoftware{"llvmpipe",    "softpipe",
                                        "swiftshader", "software rasterizer",
                                        "gdi generic", "microsoft basic render"};
  const auto name = renderer.toLower();
  for (const char* software : kSoftware) {
    if (name.contains(QLatin1String(software))) return true;
  }
  return false;
}

void choose_page_rendering() {
  if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) return;
  const auto renderer = opengl_renderer();
  if (renderer.isEmpty() || is_software_renderer(renderer)) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  }
}

bool pages_drawn_in_software() {
  // The scene graph's backend, not graphicsApi(): that one names the
  // hardware interface the scene graph would use, whichever backend draws.
  return QQuickWindow::sceneGraphBackend() == QLatin1String("software") ||
         qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
}

}  // namespace qm::shell
