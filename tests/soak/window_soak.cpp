// Presses "Roll Treasure" through the window many times, selecting the radio
// button of each letter A to Z in turn, and reads every roll back from the
// window's own controls: the checks of the engine soak (roll_checks.h) apply
// to what the fields and lists show, and all of it must equal what a second
// roller given the same letters rolls, so the window can neither lose, add
// nor reorder a line. Resident memory must not grow by more than 2 MiB after
// the first 100 presses.
//
// usage: gildmere_window_soak [presses]   (default 5000)
// Run it with QT_QPA_PLATFORM=offscreen and QT_FONT_DPI=96, as ctest does.

#include <QApplication>
#include <QByteArray>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "layout/window_layout.h"
#include "roll/treasure_roller.h"
#include "tests/soak/roll_checks.h"
#include "tests/support/recording_outputs.h"
#include "ui/gildmere_application.h"
#include "ui/gildmere_form.h"

namespace {

using namespace gildmere;
using soak::RollChecker;

// The seven fields a roll writes, in the order of TextField.
constexpr std::array<const char*, kTextFieldCount> kFieldNames = {
    "CopperLabel", "SilverLabel", "GoldLabel",     "PlatinumLabel",
    "GemLabel",    "ArtLabel",    "MagicItemLabel"};

constexpr long kWarmUpPresses = 100;
constexpr long kMostGrowthKiB = 2048;

std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// An emptied list is one empty block, which holds no line.
std::vector<std::string> linesOf(const QPlainTextEdit& list)
{
    std::vector<std::string> lines;
    const QTextDocument& document = *list.document();
    if (document.isEmpty())
        return lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines.push_back(utf8(block.text()));
    return lines;
}

// The controls a press uses and reads, found by the names the window gives them.
class WindowControls {
public:
    explicit WindowControls(const TGildmereForm& form)
    {
        const auto* group = form.findChild<QGroupBox*>(QStringLiteral("TreasureTypeRadioGroup"));
        if (group)
            for (QRadioButton* button : group->findChildren<QRadioButton*>()) {
                const QString text = button->text();
                if (text.size() == 1 && text[0] >= u'A' && text[0] <= u'Z')
                    types[static_cast<std::size_t>(text[0].unicode() - u'A')] = button;
            }
        roll = form.findChild<QToolButton*>(QStringLiteral("RollButton"));
        gems = form.findChild<QPlainTextEdit*>(QStringLiteral("GemsListMemo"));
        art = form.findChild<QPlainTextEdit*>(QStringLiteral("ArtListMemo"));
        electrum = form.findChild<QLabel*>(QStringLiteral("ElectrumLabel"));
        for (std::size_t i = 0; i < fields.size(); ++i)
            fields[i] = form.findChild<QLabel*>(QLatin1String(kFieldNames[i]));
    }

    std::string missing() const
    {
        for (std::size_t i = 0; i < types.size(); ++i)
            if (!types[i])
                return std::string("no radio button for ") + static_cast<char>('A' + i);
        if (!roll || !gems || !art || !electrum)
            return "no RollButton, GemsListMemo, ArtListMemo or ElectrumLabel";
        for (const QLabel* field : fields)
            if (!field)
                return "a count field or MagicItemLabel is missing";
        return {};
    }

    testing::RecordingOutputs shown() const
    {
        testing::RecordingOutputs out;
        out.gemLines = linesOf(*gems);
        out.artLines = linesOf(*art);
        for (std::size_t i = 0; i < fields.size(); ++i)
            out.texts[i] = utf8(fields[i]->text());
        return out;
    }

    std::array<QRadioButton*, 26> types{};
    QToolButton* roll = nullptr;
    QPlainTextEdit* gems = nullptr;
    QPlainTextEdit* art = nullptr;
    QLabel* electrum = nullptr;
    std::array<QLabel*, kTextFieldCount> fields{};
};

// The first difference between what the window shows and what the engine rolled.
std::string difference(const testing::RecordingOutputs& shown,
                       const testing::RecordingOutputs& rolled)
{
    for (std::size_t i = 0; i < shown.texts.size(); ++i)
        if (shown.texts[i] != rolled.texts[i])
            return std::string(kFieldNames[i]) + " shows \"" + shown.texts[i] +
                   "\", the engine rolled \"" + rolled.texts[i] + "\"";
    if (shown.gemLines != rolled.gemLines)
        return "the gem list differs from the engine's " + std::to_string(rolled.gemLines.size()) +
               " lines";
    if (shown.artLines != rolled.artLines)
        return "the art list differs from the engine's " + std::to_string(rolled.artLines.size()) +
               " lines";
    return {};
}

// Anonymous resident memory: the heap, without the shared libraries' pages.
long residentAnonKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("RssAnon:"))
            return std::stol(line.substr(8));
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    long presses = 5000;
    if (argc > 1) {
        const std::string_view arg = argv[1];
        const auto [end, error] = std::from_chars(arg.data(), arg.data() + arg.size(), presses);
        if (error != std::errc{} || end != arg.data() + arg.size() || presses < 1) {
            std::fprintf(stderr, "error: the number of presses must be a positive whole number\n");
            return 2;
        }
    }

    GildmereApplication app(argc, argv);
    const auto start = std::chrono::steady_clock::now();
    TGildmereForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    const WindowControls window(form);
    if (const std::string missing = window.missing(); !missing.empty()) {
        std::fprintf(stderr, "%s\n", missing.c_str());
        return 1;
    }

    // An error box would wait for a user forever; note it and close it.
    QStringList boxes;
    QTimer boxWatcher;
    QObject::connect(&boxWatcher, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.append(box->text());
            box->reject();
        }
    });
    boxWatcher.start(20);

    RollChecker checker;
    TreasureRoller reference;
    testing::RecordingOutputs rolled;
    long failures = 0;
    long warmResident = -1;
    for (long i = 0; i < presses; ++i) {
        const char letter = static_cast<char>('A' + i % 26);
        QRadioButton* type = window.types[static_cast<std::size_t>(letter - 'A')];
        QTest::mouseClick(type, Qt::LeftButton);
        const std::uint64_t before = form.roller().random().draws();
        QTest::mouseClick(window.roll, Qt::LeftButton);
        // Lets the window lay out and paint, as between a user's presses.
        QCoreApplication::processEvents();
        const std::uint64_t draws = form.roller().random().draws() - before;

        std::string problem;
        const std::uint64_t referenceBefore = reference.random().draws();
        try {
            reference.Roll(letter, rolled);
        } catch (const std::exception& error) {
            problem = std::string("the engine itself failed: ") + error.what();
        }
        const testing::RecordingOutputs shown = window.shown();
        if (!boxes.isEmpty())
            problem = "an error box: " + utf8(boxes.join(QStringLiteral(" / ")));
        else if (!type->isChecked())
            problem = "the radio button did not keep the selection";
        if (problem.empty())
            problem = checker.check(letter, form.roller().hoard(), shown, draws);
        if (problem.empty())
            problem = difference(shown, rolled);
        if (problem.empty() && draws != reference.random().draws() - referenceBefore)
            problem = std::to_string(draws) + " draws, the engine took " +
                      std::to_string(reference.random().draws() - referenceBefore);
        if (problem.empty() && !window.electrum->text().isEmpty())
            problem = "ElectrumLabel shows \"" + utf8(window.electrum->text()) + "\"";
        if (!problem.empty()) {
            std::fprintf(stderr, "press %ld (%c), after %llu draws: %s\n", i + 1, letter,
                         static_cast<unsigned long long>(before), problem.c_str());
            boxes.clear();
            if (++failures == 20) {
                std::fprintf(stderr, "stopping after 20 failures\n");
                break;
            }
        }
        if (i + 1 == kWarmUpPresses)
            warmResident = residentAnonKiB();
    }
    if (failures > 0)
        return 1;

    const long grown = warmResident < 0 ? 0 : residentAnonKiB() - warmResident;
#ifndef SOAK_UNDER_ASAN
    // Nothing of a roll should outlive the next one. (AddressSanitizer's
    // quarantine grows on its own, and checks leaks itself.)
    if (warmResident >= 0 && grown > kMostGrowthKiB) {
        std::fprintf(stderr,
                     "anonymous resident memory grew by %ld KiB after the first %ld presses\n",
                     grown, kWarmUpPresses);
        return 1;
    }
#endif
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld presses through the window, %llu draws, %.1f s, "
                "anonymous resident memory grew %ld KiB after %ld presses\n",
                presses, static_cast<unsigned long long>(form.roller().random().draws()), seconds,
                grown, kWarmUpPresses);
    return 0;
}
