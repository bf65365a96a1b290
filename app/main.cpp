#include <QApplication>
#include <cstdio>

#include "ui/main_window.h"

int main(int argc, char* argv[]) {
#ifdef __linux__
  // Without a display Qt stops with a terse platform-plugin error; say
  // plainly what is missing and how to run the program anyway.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") &&
      qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fputs(
        "korven: no display found. KORVEN is a desktop program and needs a "
        "windowing system; on a machine without one, run it under Xvfb: "
        "xvfb-run ./build/app/korven\n",
        stderr);
    return 1;
  }
#endif
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KORVEN"));
  korven::MainWindow window;
  window.show();
  return app.exec();
}
