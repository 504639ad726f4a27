// gildmere --seed: the command line that asks for it, the title that names
// it, and the hoards it rolls, which gildmere-roll --seed rolls too.

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/roll_command.h"
#include "layout/window_seed.h"
#include "tests/support/window_seed_cases.h"
#include "ui/gildmere_application.h"
#include "ui/gildmere_form.h"

using gildmere::CommandLineAnswer;
using gildmere::TGildmereForm;

namespace {

const QString kExpected =
    QStringLiteral("expected a whole number from 0 to 4294967295 or 'random'\n");

// Prepends the program's name, so callers list only the words that follow `gildmere`, while
// answerCommandLine still receives a whole command line.
CommandLineAnswer answerTo(const QStringList& args)
{
    return gildmere::answerCommandLine(QStringList{QStringLiteral("gildmere")} + args);
}

// The window as `gildmere ARGS` opens it: its command line answered, then
// started at the seed that asks for.
std::unique_ptr<TGildmereForm> openedWith(const QStringList& args)
{
    // On any refusal qFatal ends the whole test run, not just the current row, because a refused
    // command line leaves no seed to start a form with.
    const CommandLineAnswer answer = answerTo(args);
    if (!answer.openWindow)
        qFatal("gildmere %s opens no window", qPrintable(args.join(QLatin1Char(' '))));
    // startingSeed turns the answered request into the form's first seed; the roll comparison
    // expects 0 when no --seed was given.
    auto form = std::make_unique<TGildmereForm>(gildmere::layout::startingSeed(answer.seed));
    form->show();
    // Callers read the title and click widgets only after this returns, so they always work on a
    // window that is shown; under the offscreen platform that main sets, exposure still happens.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qFatal("the window does not show");
    return form;
}

// The seed a window's title names, if it names one.
std::optional<std::uint32_t> seedInTitle(const QString& title)
{
    // The pattern is anchored at both ends and takes digits only, so the plain title "Gildmere", a
    // sign or a stray space all give no seed.
    static const QRegularExpression seeded(QStringLiteral("^Seed ([0-9]+) - Gildmere$"));
    const QRegularExpressionMatch match = seeded.match(title);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // toUInt fails past the 32-bit range, so "4294967296" sets ok to false and gives nullopt
    // rather than a wrapped seed.
    const std::uint32_t seed = match.captured(1).toUInt(&ok);
    return ok ? std::optional(seed) : std::nullopt;
}

// One press as the window shows it: the seven fields and both lists, one
// line each, as gildmere-roll --json describes the same hoard.
QStringList shownByWindow(const TGildmereForm& form)
{
    // Labels come first in a fixed order and memo lines after them, the same order shownByRoll
    // builds, so the comparison checks order as well as content.
    QStringList shown;
    for (const char* name : {"CopperLabel", "SilverLabel", "GoldLabel", "PlatinumLabel", "GemLabel",
                             "ArtLabel", "MagicItemLabel"})
        shown << QLatin1String(name) + QLatin1Char('=') +
                     form.findChild<QLabel*>(QLatin1String(name))->text();
    for (const char* name : {"GemsListMemo", "ArtListMemo"}) {
        const QString text = form.findChild<QPlainTextEdit*>(QLatin1String(name))->toPlainText();
        // An empty memo adds nothing; splitting it would give one empty string and a bare
        // "GemsListMemo=" line that an empty list from the roll never yields.
        if (!text.isEmpty())
            for (const QString& line : text.split(QLatin1Char('\n')))
                shown << QLatin1String(name) + QLatin1Char('=') + line;
    }
    return shown;
}

// Builds the same "WidgetName=text" lines from one hoard object of gildmere-roll --json, using the
// window's widget names as keys.
QStringList shownByRoll(const nlohmann::json& hoard)
{
    // A count of nought leaves its field blank: one space.
    const auto count = [](const nlohmann::json& value) {
        // For example, 0 becomes " " and 250 becomes "250"; get throws if the field is not a
        // number.
        const auto number = value.get<std::uint64_t>();
        return number == 0 ? QStringLiteral(" ") : QString::number(number);
    };
    QStringList shown{QStringLiteral("CopperLabel=") + count(hoard["copper"]),
                      QStringLiteral("SilverLabel=") + count(hoard["silver"]),
                      QStringLiteral("GoldLabel=") + count(hoard["gold"]),
                      QStringLiteral("PlatinumLabel=") + count(hoard["platinum"]),
                      QStringLiteral("GemLabel=") + count(hoard["gem_count"]),
                      QStringLiteral("ArtLabel=") + count(hoard["art_count"]),
                      QStringLiteral("MagicItemLabel=") +
                          QString::fromStdString(hoard["magic_items"].get<std::string>())};
    // Each gem adds its "line" string in array order; an empty array adds nothing, which matches
    // the empty memo.
    for (const auto& gem : hoard["gems"])
        shown << QStringLiteral("GemsListMemo=") +
                     QString::fromStdString(gem["line"].get<std::string>());
    for (const auto& art : hoard["art_objects"])
        shown << QStringLiteral("ArtListMemo=") +
                     QString::fromStdString(art["line"].get<std::string>());
    return shown;
}

// gildmere-roll --json with `args`, in-process: one hoard per line.
std::vector<nlohmann::json> rolledByCommand(const std::vector<std::string>& args)
{
    // Output and errors go to memory, so the roll runs inside the test process.
    std::ostringstream out;
    std::ostringstream err;
    // Any nonzero status stops the run and prints what the command wrote to err.
    if (gildmere::cli::runRoll(args, out, err) != 0)
        qFatal("gildmere-roll failed: %s", err.str().c_str());
    std::vector<nlohmann::json> hoards;
    std::istringstream lines(out.str());
    // Each output line is parsed as one JSON document, and a malformed line makes parse throw.
    for (std::string line; std::getline(lines, line);)
        hoards.push_back(nlohmann::json::parse(line));
    return hoards;
}

} // namespace

class SeededWindowTest : public QObject {
    Q_OBJECT

private slots:
    // A row gives the command line, whether the window opens, the exact stderr, whether the seed
    // comes from the system, and the numeric seed asked for.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("err");
        QTest::addColumn<bool>("fromSystem");
        QTest::addColumn<qint64>("seed"); // -1: no --seed

        // Rows that open always expect an empty err; refused rows always expect no system seed and
        // -1, with "gildmere: " in front of the message.
        const auto opens = [](const char* name, const QStringList& args, bool fromSystem,
                              qint64 seed) {
            QTest::newRow(name) << args << true << QString() << fromSystem << seed;
        };
        const auto refused = [](const char* name, const QStringList& args, const QString& err) {
            QTest::newRow(name) << args << false << QStringLiteral("gildmere: ") + err << false
                                << qint64(-1);
        };
        const auto args = [](const std::vector<std::string>& words) {
            QStringList list;
            for (const std::string& word : words)
                list << QString::fromStdString(word);
            return list;
        };
        // The command lines that the Windows window reads alike, in this
        // window's words.
        using gildmere::testing::Refusal;
        for (const gildmere::testing::WindowSeedCase& c : gildmere::testing::windowSeedCases()) {
            const QString said = QString::fromStdString(c.said);
            switch (c.refusal) {
            case Refusal::None:
                opens(c.name, args(c.args), c.request.fromSystem,
                      c.request.given && !c.request.fromSystem ? qint64(c.request.seed) : -1);
                break;
            case Refusal::Seed:
                refused(c.name, args(c.args), said + QLatin1Char('\n'));
                break;
            case Refusal::UnknownOption:
                refused(c.name, args(c.args),
                        QStringLiteral("unknown option %1; see gildmere --help\n").arg(said));
                break;
            case Refusal::UnexpectedArgument:
                refused(c.name, args(c.args),
                        QStringLiteral("unexpected argument %1; the window opens no files (see "
                                       "gildmere --help)\n")
                            .arg(said));
                break;
            }
        }

        // Qt's own options, which only this window takes, around --seed.
        const QString needsValue =
            QStringLiteral("--seed needs a value: a whole number from 0 to 4294967295 or "
                           "'random'\n");
        // Qt's options are passed over together with their values, so a --seed 9 between them
        // still counts.
        opens("among Qt's options", {"-style", "fusion", "--seed", "9", "-reverse"}, false, 9);
        // Here --seed is eaten as the title's value, so no seed is given and the window opens
        // unseeded.
        opens("as the value of Qt's option", {"-title", "--seed"}, false, -1);
        opens("as the value of Qt's option with two dashes", {"--name", "--seed=5"}, false, -1);
        refused("no value after Qt's options", {"-style", "fusion", "--seed"}, needsValue);
        refused("one dash among Qt's options", {"-style", "fusion", "-seed", "5"},
                QStringLiteral("unknown option '-seed'; see gildmere --help\n"));
        refused("a Qt option as the value", {"--seed", "-platform", "offscreen"},
                QStringLiteral("--seed '-platform' is not a number; ") + kExpected);
        // After -- every word is a plain argument, and the window takes none.
        refused("after --", {"--", "--seed", "5"},
                QStringLiteral("unexpected argument '--seed'; the window opens no files (see "
                               "gildmere --help)\n"));
    }

    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, opens);
        QFETCH(QString, err);
        QFETCH(bool, fromSystem);
        QFETCH(qint64, seed);
        const CommandLineAnswer answer = answerTo(args);
        QCOMPARE(answer.openWindow, opens);
        // Refusals exit with 2 and openings with 0, and out stays empty because no row asks for
        // help.
        QCOMPARE(answer.exitStatus, opens ? 0 : 2);
        QCOMPARE(answer.out, QString());
        QCOMPARE(answer.err, err);
        // For example, "among Qt's options" (seed 9) expects given true and seed 9; "as the value
        // of Qt's option" (-1, not from the system) expects given false and seed 0 through the max
        // below.
        QCOMPARE(answer.seed.given, opens && (fromSystem || seed >= 0));
        QCOMPARE(answer.seed.fromSystem, fromSystem);
        QCOMPARE(qint64(answer.seed.seed), std::max<qint64>(seed, 0));
    }

    // The help wins over a bad seed, as over any mistake, and says how to
    // replay.
    void helpTellsHowToReplay()
    {
        // The bad "x" comes before --help, yet the status is still 0 and err is empty.
        const CommandLineAnswer answer = answerTo({"--seed", "x", "--help"});
        QCOMPARE(answer.exitStatus, 0);
        QCOMPARE(answer.err, QString());
        QVERIFY(answer.out.startsWith(QStringLiteral("Usage: gildmere [--seed N|random]")));
        QVERIFY(answer.out.contains(QStringLiteral("\n  --seed N|random  Start the dice at N")));
        QVERIFY(answer.out.contains(QStringLiteral("gildmere-roll --seed N rolls them too")));
    }

    void titleNamesTheSeed_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("title");
        QTest::newRow("without --seed") << QStringList{} << QStringLiteral("Gildmere");
        QTest::newRow("--seed 12345")
            << QStringList{"--seed", "12345"} << QStringLiteral("Seed 12345 - Gildmere");
        QTest::newRow("--seed 0") << QStringList{"--seed", "0"}
                                  << QStringLiteral("Seed 0 - Gildmere");
        QTest::newRow("--seed=4294967295")
            << QStringList{"--seed=4294967295"} << QStringLiteral("Seed 4294967295 - Gildmere");
    }

    void titleNamesTheSeed()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, title);
        // The form is destroyed once this statement ends, after its title has been read.
        QCOMPARE(openedWith(args)->windowTitle(), title);
    }

    // Presses in the window against gildmere-roll --seed N with the same
    // letters: hoard for hoard, every field and line. Without --seed both
    // start at 0; with random, the seed the title names replays it.
    void rollsAsGildmereRollDoes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<qint64>("seed"); // -1: the one the title names
        QTest::newRow("without --seed") << QStringList{} << qint64(0);
        QTest::newRow("--seed 12345") << QStringList{"--seed", "12345"} << qint64(12345);
        QTest::newRow("--seed 4294967295")
            << QStringList{"--seed", "4294967295"} << qint64(4294967295);
        QTest::newRow("--seed random") << QStringList{"--seed", "random"} << qint64(-1);
    }

    void rollsAsGildmereRollDoes()
    {
        QFETCH(QStringList, args);
        QFETCH(qint64, seed);
        const std::unique_ptr<TGildmereForm> form = openedWith(args);
        std::uint32_t replayed = static_cast<std::uint32_t>(seed);
        // With random the seed is read back from the title, so the command replays the dice the
        // window started with.
        if (seed < 0) {
            const std::optional<std::uint32_t> named = seedInTitle(form->windowTitle());
            QVERIFY2(named, qPrintable(form->windowTitle()));
            replayed = *named;
        }
        // Each press is compared with the hoard at the same position in one run of the command, so
        // the window's run of presses must match the command's run of rolls, repeated letters
        // included.
        const std::string letters = "AHZHQA";
        const std::vector<nlohmann::json> hoards =
            rolledByCommand({"--seed", std::to_string(replayed), "--json", letters});
        QCOMPARE(hoards.size(), letters.size());
        const QList<QRadioButton*> types =
            form->findChild<QGroupBox*>(QStringLiteral("TreasureTypeRadioGroup"))
                ->findChildren<QRadioButton*>();
        auto* roll = form->findChild<QToolButton*>(QStringLiteral("RollButton"));
        for (std::size_t i = 0; i < letters.size(); ++i) {
            // The offset picks a button by its place in findChildren order: 'A' gives 0, 'H' gives
            // 7 and 'Z' gives 25, so the group must hold its buttons in letter order; at() asserts
            // if there are fewer than 26.
            QTest::mouseClick(types.at(letters[i] - 'A'), Qt::LeftButton);
            QTest::mouseClick(roll, Qt::LeftButton);
            QCOMPARE(shownByWindow(*form), shownByRoll(hoards[i]));
        }
    }

    // Two windows from the system's seeds start apart.
    void randomSeedsDiffer()
    {
        // Each form lives only until its title has been read.
        const auto first = seedInTitle(openedWith({"--seed", "random"})->windowTitle());
        const auto second = seedInTitle(openedWith({"--seed", "random"})->windowTitle());
        QVERIFY(first && second);
        // The same seed twice is a chance of 1 in 4294967296.
        QVERIFY(*first != *second);
    }
};

int main(int argc, char** argv)
{
    // The tests run offscreen unless the environment already names a platform, so they need no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // This fixes the font DPI at 96 whatever the screen reports.
    qputenv("QT_FONT_DPI", "96");
    // The application object must exist before any form is built; argc and argv go on to qExec so
    // QTest's own options still work.
    gildmere::GildmereApplication app(argc, argv);
    SeededWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "seeded_window_test.moc"
