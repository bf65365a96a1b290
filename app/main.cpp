#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "ui/main_window.h"

namespace {

// The program's command line: --help and --version, nothing else.
void DescribeCommandLine(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "KORVEN: the design of one bored pile of circular section in clay, in "
      "one window. Axial capacity from SPT blow counts, head moment and top "
      "deflection by Broms' method, the Eurocode 2 reinforcement of the "
      "circular section and the stirrups.\n"
      "The same design run without the window: korven-calc --help."));
  parser.addHelpOption();
  parser.addVersionOption();
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication::setApplicationName(QStringLiteral("korven"));
  QCoreApplication::setApplicationVersion(QStringLiteral(KORVEN_VERSION));

  // --help and --version are answered before anything touches a window
  // system, so they work without a display. Options this parser does not
  // know may still be Qt's own (-platform, -style, ...): they are left for
  // QApplication and checked strictly once it has taken its own.
  {
    QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    if (parser.parse(QCoreApplication::arguments())) {
      parser.process(core);  // --help, --help-all, --version: print, exit 0
    } else if (parser.isSet(QStringLiteral("help"))) {
      parser.showHelp(0);
    } else if (parser.isSet(QStringLiteral("version"))) {
      parser.showVersion();
    }
  }

#ifdef __linux__
  // Without a display Qt stops with a terse platform-plugin error; say
  // plainly what is missing and how to run the program anyway.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") &&
      qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fprintf(stderr,
                 "korven: no display found. KORVEN is a desktop program and "
                 "needs a windowing system; on a machine without one, run it "
                 "under Xvfb: xvfb-run -a %s\n",
                 argv[0]);
    return 1;
  }
#endif
  QApplication app(argc, argv);
  {
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    parser.process(app);  // an unknown option: its message, status 1
    if (!parser.positionalArguments().isEmpty()) {
      std::fprintf(stderr,
                   "korven: unexpected argument '%s'; KORVEN takes no "
                   "arguments (see korven --help)\n",
                   qPrintable(parser.positionalArguments().constFirst()));
      return 1;
    }
  }
  QApplication::setApplicationName(QStringLiteral("KORVEN"));
  korven::MainWindow window;
  window.show();
  return app.exec();
}
