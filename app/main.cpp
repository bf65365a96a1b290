#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "ui/main_window.h"

namespace {

// The program's command line: --help, --version and a design file to
// open, nothing else. A word after a single dash is one option, as Qt
// reads its own (-platform, -style).
void DescribeCommandLine(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "KORVEN: the design of one bored pile of circular section in clay, in "
      "one window. Axial capacity from SPT blow counts, head moment and top "
      "deflection by Broms' method, the Eurocode 2 reinforcement of the "
      "circular section and the stirrups.\n"
      "The same design run without the window: korven-calc --help."));
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(
      QStringLiteral("file"),
      QStringLiteral("A design file (.korven) to open in the window."),
      QStringLiteral("[file]"));
}

// The options QGuiApplication, QApplication and the X11 platform take for
// themselves (with one dash or two), and whether a value follows.
struct QtOption {
  const char* name;
  bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowtitle", true},
    {"qwindowicon", true},     {"geometry", true},
    {"title", true},           {"icon", true},
    {"display", true},         {"name", true},
    {"visual", true},          {"session", true},
    {"style", true},           {"stylesheet", true},
    {"qmljsdebugger", true},   {"reverse", false},
    {"widgetcount", false},    {"testability", false},
    {"nograb", false},         {"dograb", false},
};

// Qt's own options, known to the parser that reads the command line before
// QApplication takes them, and not listed by --help.
void AcceptQtOptions(QCommandLineParser& parser) {
  for (const QtOption& o : kQtOptions) {
    QCommandLineOption option(QString::fromLatin1(o.name));
    if (o.takesValue) option.setValueName(QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

// Whatever the program wrote to standard output (--help, --version, from
// Qt's parser too) must have arrived: checked when the program exits,
// however it exits. When it did not, the message goes to standard error
// and the status is 1.
void CheckStandardOutput() {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if (flushed && !std::ferror(stdout)) return;
  std::fprintf(stderr, "korven: cannot write the output: %s\n",
               error != 0 ? std::strerror(error) : "write error");
  std::_Exit(1);
}

// False, with a message, when the command line holds more than the one
// argument that is no option: the design file to open.
bool TakesTheArguments(const QCommandLineParser& parser) {
  if (parser.positionalArguments().size() <= 1) return true;
  std::fprintf(stderr,
               "korven: unexpected argument '%s'; KORVEN opens one design "
               "file (see korven --help)\n",
               qPrintable(parser.positionalArguments().at(1)));
  return false;
}

#ifndef _WIN32
// A closed standard output is held by /dev/null opened for reading only:
// the next file or socket the program opens cannot take its place, and
// what is written to it fails as it should.
void KeepStandardOutputClosed() {
  if (::fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF) return;
  // The lowest descriptor free: standard output, or standard input when
  // that was closed too (then both are held).
  const int fd = ::open("/dev/null", O_RDONLY);
  if (fd == STDIN_FILENO) ::dup2(fd, STDOUT_FILENO);
}
#endif

}  // namespace

int main(int argc, char* argv[]) {
#ifndef _WIN32
  KeepStandardOutputClosed();
#endif
  std::atexit(CheckStandardOutput);
  QCoreApplication::setApplicationName(QStringLiteral("korven"));
  QCoreApplication::setApplicationVersion(QStringLiteral(KORVEN_VERSION));

  // --help and --version are answered, and a command line the program
  // cannot use is refused, before anything touches a window system: all
  // of this works without a display. Qt's own options are let through
  // here for QApplication, and what is left checked strictly once it has
  // taken them.
  bool platformGiven = false;
  {
    QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    AcceptQtOptions(parser);
    // --help, --help-all, --version: printed, status 0. Anything else the
    // parser cannot read: its message, status 1.
    parser.process(core);
    if (!TakesTheArguments(parser)) return 1;
    // Qt takes "-platform NAME" (one dash or two), not "-platform=NAME".
    const QStringList words = QCoreApplication::arguments();
    platformGiven = parser.isSet(QStringLiteral("platform")) &&
                    (words.contains(QStringLiteral("-platform")) ||
                     words.contains(QStringLiteral("--platform")));
  }

#ifdef __linux__
  // Without a display Qt stops with a terse platform-plugin error; say
  // plainly what is missing and how to run the program anyway. A platform
  // named on the command line is Qt's to try.
  if (!platformGiven && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM") &&
      qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fprintf(stderr,
                 "korven: no display found. KORVEN is a desktop program and "
                 "needs a windowing system; on a machine without one, run it "
                 "under Xvfb: xvfb-run -a %s\n",
                 argv[0]);
    return 1;
  }
#else
  (void)platformGiven;
#endif
  QApplication app(argc, argv);
  QString designFile;
  {
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    parser.process(app);  // an unknown option: its message, status 1
    if (!TakesTheArguments(parser)) return 1;
    if (!parser.positionalArguments().isEmpty())
      designFile = parser.positionalArguments().constFirst();
  }
  QApplication::setOrganizationName(QStringLiteral("Tramel"));
  QApplication::setApplicationName(QStringLiteral("KORVEN"));
  korven::MainWindow window;
  window.show();
  // A file that cannot be opened is said in the window, which stays.
  if (!designFile.isEmpty()) window.openOnStart(designFile);
  return app.exec();
}
