#include "ui/gildmere_application.h"

#include <QCommandLineParser>
#include <QIcon>
#include <QMessageBox>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/range_error.h"
#include "ui/window_fonts.h"
#include "ui/window_pictures.h"

namespace gildmere {
namespace {

constexpr char kProgram[] = "gildmere";

const char kHelp[] = R"(Usage: gildmere [--seed N|random] [Qt options]
       gildmere -h | --help | --version

Opens the Gildmere window, in which the game master of a tabletop role-playing
game rolls treasure hoards: pick a treasure type, A to Z, and press
Roll Treasure. The same choices give the same treasure in every run.

Options:
  --seed N|random  Start the dice at N, 0 to 4294967295, instead of 0, or with
                   'random' at a seed from the system; the title shows the seed
  -h, --help       Print this help and exit
  --version        Print the version and exit

The same seed and the same presses give the same hoards again, and
gildmere-roll --seed N rolls them too, one letter per press.

Qt's own options are accepted as well, such as -platform NAME (the window
system), -style NAME (the look of the controls) or -display DISPLAY (another
X display). gildmere-roll rolls the same hoards in a terminal.

Exit status: 0 the window was closed, or the help or the version was printed;
1 no display that Qt can open, no seed from the system, or the output failed;
2 a bad command line (an unknown option or -platform, a missing value, a bad
--seed, an argument).
)";

// Qt's own command-line options, which QApplication and its platform
// plugins take from argv themselves. Most take their value only as the next
// argument; Qt ignores "-platform=xcb", so that spelling is refused here
// rather than silently doing nothing.
enum class QtValue { None, NextArgument, EitherForm };
struct QtOption {
    const char* name;
    QtValue value;
};
constexpr QtOption kQtOptions[] = {
    {"platform", QtValue::NextArgument},
    {"platformpluginpath", QtValue::NextArgument},
    {"platformtheme", QtValue::NextArgument},
    {"plugin", QtValue::NextArgument},
    {"qwindowgeometry", QtValue::NextArgument},
    {"qwindowicon", QtValue::NextArgument},
    {"qwindowtitle", QtValue::NextArgument},
    {"reverse", QtValue::None},
    {"session", QtValue::NextArgument},
    {"testability", QtValue::None},
    {"qmljsdebugger", QtValue::EitherForm},
    {"style", QtValue::EitherForm},
    {"stylesheet", QtValue::EitherForm},
    {"widgetcount", QtValue::None},
    // The X11 platform's.
    {"display", QtValue::NextArgument},
    {"name", QtValue::NextArgument},
    {"visual", QtValue::NextArgument},
    {"nograb", QtValue::None},
    {"dograb", QtValue::None},
    {"geometry", QtValue::NextArgument},
    {"icon", QtValue::NextArgument},
    {"title", QtValue::NextArgument},
};

// Whether `argument` is one of Qt's options that takes the next argument as
// its value, as Qt's parser and QApplication read it: with one dash or two,
// and without "=value".
bool takesQtValue(std::string_view argument)
{
    if (!argument.starts_with('-') || argument.find('=') != std::string_view::npos)
        return false;
    const std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
    return std::any_of(std::begin(kQtOptions), std::end(kQtOptions), [name](const QtOption& qt) {
        return qt.value != QtValue::None && name == qt.name;
    });
}

// `text` fit for an error line: other bytes than printable ASCII as \\xHH,
// cut after `most` bytes.
QString printable(const QString& text, qsizetype most)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString shown;
    for (qsizetype i = 0; i < bytes.size() && i < most; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += QLatin1Char(static_cast<char>(byte));
        } else {
            shown += QLatin1String("\\x");
            shown += QLatin1Char(kHex[byte >> 4]);
            shown += QLatin1Char(kHex[byte & 0xF]);
        }
    }
    if (bytes.size() > most)
        shown += QLatin1String("...");
    return shown;
}

// An option's name as the parser sees it: without its one or two leading
// dashes and without "=value".
QString optionName(const QString& argument)
{
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    return name.left(name.indexOf(QLatin1Char('=')));
}

// The help or the version: printed, and the program ends.
CommandLineAnswer printed(const QString& text)
{
    CommandLineAnswer answer;
    answer.openWindow = false;
    answer.out = text;
    return answer;
}

CommandLineAnswer mistake(const QString& message)
{
    CommandLineAnswer answer;
    answer.openWindow = false;
    answer.exitStatus = 2;
    answer.err = QLatin1String(kProgram) + QStringLiteral(": ") + message + QLatin1Char('\n');
    return answer;
}

} // namespace

QString quoted(const QString& text)
{
    return QString::fromStdString(layout::quotedArgument(text.toStdString()));
}

CommandLineAnswer answerCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // As Qt's own options are spelt: "-platform", not "-p -l -a ...".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    for (const QtOption& qt : kQtOptions) {
        QCommandLineOption option(QLatin1String(qt.name));
        if (qt.value != QtValue::None)
            option.setValueName(QStringLiteral("value"));
        parser.addOption(option);
    }
    // --seed by the rule the Windows window reads it by, not by Qt's parser,
    // which would take "-seed" and "-seed=5" too.
    std::vector<std::string> words;
    for (const QString& argument : arguments.mid(1))
        words.push_back(argument.toStdString());
    const layout::SeedArguments seeds = layout::takeSeedArguments(words, takesQtValue);
    QStringList others{arguments.value(0, QLatin1String(kProgram))};
    for (const std::string& other : seeds.others)
        others << QString::fromStdString(other);
    const bool parsed = parser.parse(others);

    if (parser.isSet(help))
        return printed(QLatin1String(kHelp));
    if (parser.isSet(version))
        return printed(QLatin1String(kProgram) + QLatin1Char(' ') +
                       QLatin1String(GILDMERE_VERSION) + QLatin1Char('\n'));

    // The arguments up to "--", where the options end.
    const qsizetype optionsEnd = others.indexOf(QStringLiteral("--"));
    const QStringList options = others.mid(1, optionsEnd < 0 ? -1 : optionsEnd - 1);
    if (!parsed) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            QString spelt = unknown.front();
            for (const QString& argument : options) {
                if (argument.startsWith(QLatin1Char('-')) && optionName(argument) == spelt) {
                    spelt = argument.left(argument.indexOf(QLatin1Char('=')));
                    break;
                }
            }
            return mistake(
                QStringLiteral("unknown option %1; see gildmere --help").arg(quoted(spelt)));
        }
        // A Qt option's value missing or one too many, in Qt's words.
        QString what = parser.errorText();
        if (what.endsWith(QLatin1Char('.')))
            what.chop(1);
        if (!what.isEmpty())
            what[0] = what[0].toLower();
        return mistake(printable(what, 200));
    }
    for (const QString& argument : options) {
        if (!argument.startsWith(QLatin1Char('-')) || !argument.contains(QLatin1Char('=')))
            continue;
        const QString name = optionName(argument);
        for (const QtOption& qt : kQtOptions) {
            if (qt.value == QtValue::NextArgument && name == QLatin1String(qt.name))
                return mistake(
                    QStringLiteral("write %1 VALUE, not %2, which Qt ignores")
                        .arg(argument.left(argument.indexOf(QLatin1Char('='))), quoted(argument)));
        }
    }
    CommandLineAnswer answer;
    try {
        answer.seed = layout::readSeedRequest(seeds);
    } catch (const layout::CommandLineError& error) {
        return mistake(QString::fromStdString(error.what()));
    }
    if (!parser.positionalArguments().isEmpty())
        return mistake(QStringLiteral("unexpected argument %1; the window opens no files (see "
                                      "gildmere --help)")
                           .arg(quoted(parser.positionalArguments().front())));
    return answer;
}

CommandLineAnswer answerCommandLine(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.isEmpty())
        arguments << QLatin1String(kProgram);
    return answerCommandLine(arguments);
}

int finishWithoutWindow(const CommandLineAnswer& answer)
{
    const QByteArray out = answer.out.toLocal8Bit();
    const QByteArray err = answer.err.toLocal8Bit();
    std::fwrite(err.constData(), 1, static_cast<std::size_t>(err.size()), stderr);
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write the output\n", kProgram);
        return 1;
    }
    return answer.exitStatus;
}

void reportError(const QString& shown, QWidget* parent)
{
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle), shown,
                    QMessageBox::Ok, parent);
    box.exec();
}

bool displayConfigured(int argc, const char* const* argv)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // These systems always have their own display; only X11 and Wayland need one named.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return true;
#else
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
#endif
}

GildmereApplication::GildmereApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // X11's WM_CLASS takes its class from the application name (its instance
    // stays the program's name), Wayland's app_id from the desktop file name;
    // the title shown to the user is the display name.
    setApplicationName(QLatin1String(kDesktopId));
    setDesktopFileName(QLatin1String(kDesktopId));
    setApplicationDisplayName(QString::fromLatin1(kApplicationTitle));
    setApplicationVersion(QLatin1String(GILDMERE_VERSION));
    setWindowIcon(programIcon());
    // The window font is every widget's default, so that no widget (a text
    // document before its edit passes on its font, a message box) loads a
    // second face.
    setFont(windowFont(layout::FontRole::Window));
}

bool GildmereApplication::notify(QObject* receiver, QEvent* event)
{
    // The window's handlers catch what they expect; this is the last guard,
    // so that nothing unwinds out of the event loop and ends the program.
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        message = QString::fromStdString(ShownMessage(error));
    } catch (...) {
        message = QString::fromStdString(ShownMessage("Unknown error"));
    }
    if (m_reporting) {
        // A box is already open: a second one per repaint would never end.
        std::fprintf(stderr, "gildmere: %s\n", qPrintable(message));
        return false;
    }
    m_reporting = true;
    reportError(message);
    m_reporting = false;
    return false;
}

} // namespace gildmere
