// The window's start-up, a roll's click-to-painted and its resident memory,
// each against a bare Qt window of the same size started by the same binary.
//
// Run: QT_QPA_PLATFORM=offscreen gildmere-window-bench [--starts N] [--clicks N] [--rolls N]
// (or under xvfb-run). Without a display or platform it picks offscreen.
// The parent starts every measurement as a child process of this same
// program, so both windows pay the same loading of the same libraries.
// The run ends with the window's bounds and fails when one is missed.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ui/gildmere_application.h"
#include "ui/gildmere_form.h"

namespace {

using Clock = std::chrono::steady_clock;

// Monotonic and system-wide, so a child's reading compares with its parent's.
std::int64_t nowNs()
{
    // This is a raw reading, not a duration. The parent subtracts its own reading taken just
    // before it started the child.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// KiB as read from /proc/self/status; a line that is absent leaves its field at 0.
struct Memory {
    long hwmKb = 0;
    long rssAnonKb = 0;
    long rssFileKb = 0;
};

Memory readMemory()
{
    Memory memory;
    // If the file cannot be opened, the loop reads nothing and every field stays 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    // The prefix test is rfind at position 0. atol skips the padding after the colon and stops at
    // " kB".
    while (std::getline(status, line)) {
        // "VmHWM:     12345 kB"
        if (line.rfind("VmHWM:", 0) == 0)
            memory.hwmKb = std::atol(line.c_str() + 6);
        else if (line.rfind("RssAnon:", 0) == 0)
            memory.rssAnonKb = std::atol(line.c_str() + 8);
        else if (line.rfind("RssFile:", 0) == 0)
            memory.rssFileKb = std::atol(line.c_str() + 8);
    }
    return memory;
}

void printMemory(const char* when, const Memory& memory)
{
    // Each value goes on its own "key value" line, such as "start_hwm_kb 12345", the form runChild
    // parses into figures named by key.
    std::printf("%s_hwm_kb %ld\n%s_rss_anon_kb %ld\n%s_rss_file_kb %ld\n", when, memory.hwmKb, when,
                memory.rssAnonKb, when, memory.rssFileKb);
    std::fflush(stdout);
}

// Resident KiB per mapped file ("[anon]" for the rest), from /proc/self/smaps.
void printMaps()
{
    std::ifstream smaps("/proc/self/smaps");
    std::map<std::string, long> residentKb;
    // Rss lines that come before the first mapping header are counted under "[anon]".
    std::string line, current = "[anon]";
    while (std::getline(smaps, line)) {
        // Each Rss line belongs to the mapping whose header came before it.
        if (line.rfind("Rss:", 0) == 0) {
            residentKb[current] += std::atol(line.c_str() + 4);
        } else if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                   line.find('-') < line.find(' ')) {
            // "start-end perms offset dev inode   path"
            std::istringstream fields(line);
            std::string range, perms, offset, dev, inode, path;
            fields >> range >> perms >> offset >> dev >> inode;
            std::getline(fields >> std::ws, path);
            // Mappings with no path, or a bracketed name such as the heap or stack, are all pooled
            // as "[anon]".
            current = path.empty() || path[0] != '/' ? std::string("[anon]") : path;
        }
    }
    // The std::map prints the paths in sorted order, one "map_kb <kb> <path>" line each.
    for (const auto& [path, kb] : residentKb)
        std::printf("map_kb %ld %s\n", kb, path.c_str());
    std::fflush(stdout);
}

// Notes which of the widgets it watches were painted since it was reset.
class PaintWatch : public QObject {
public:
    void watch(QWidget* widget) { widget->installEventFilter(this); }
    void reset() { m_painted.clear(); }
    bool painted(const QObject* widget) const { return m_painted.count(widget) != 0; }

protected:
    // The filter returns false, so the paint still reaches the widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted.insert(watched);
        return false;
    }

private:
    // The set holds pointers only; reset empties it before each click.
    std::set<const QObject*> m_painted;
};

// Notes the first paint of any widget of one window.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QWidget& window) : m_window(window)
    {
        // The filter is installed on the application, so it sees the events of every object, and
        // the test below keeps only widgets whose top-level window is this one.
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool seen() const { return m_seen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &m_window)
            m_seen = true;
        return false;
    }

private:
    const QWidget& m_window;
    bool m_seen = false;
};

// Runs the event loop until `window` has drawn its first frame. Widgets are
// painted inside the expose that draws the whole tree and flushes it; a zero
// timer fires once that expose has been handled.
void waitForFirstFrame(QWidget& window)
{
    {
        // The inner block destroys this watcher once the first paint is seen, before the
        // zero-timer loop runs.
        FirstPaint first(window);
        window.show();
        while (!first.seen())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QEventLoop loop;
    // The timer quits the loop only after the events already queued, including the rest of the
    // expose, have been handled.
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

QWidget* makeBareWindow()
{
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Bare"));
    // The size is the main form's client size, so the bare window paints the same area. The window
    // has no parent: the caller deletes it.
    window->setFixedSize(gildmere::TGildmereForm::kClientWidth,
                         gildmere::TGildmereForm::kClientHeight);
    return window;
}

// The bare window with one line of text: it pays for the font machinery,
// which a window without text never loads.
QWidget* makeTextWindow()
{
    QWidget* window = makeBareWindow();
    // The label is parented to the window and is deleted with it.
    auto* label = new QLabel(QStringLiteral("Roll Treasure"), window);
    label->setGeometry(10, 10, 200, 20);
    return window;
}

// What one click on the roll button changes and how long until it is painted.
class Clicker {
public:
    explicit Clicker(gildmere::TGildmereForm& form) : m_form(form)
    {
        // Widgets are found by object name. Any that are missing are skipped here and reported by
        // ready.
        m_roll = form.findChild<QAbstractButton*>(QStringLiteral("RollButton"));
        for (const char* name : {"CopperLabel", "SilverLabel", "GoldLabel", "PlatinumLabel",
                                 "GemLabel", "ArtLabel", "MagicItemLabel"}) {
            if (auto* label = form.findChild<QLabel*>(QLatin1String(name))) {
                m_labels.push_back(label);
                m_paints.watch(label);
            }
        }
        for (const char* name : {"GemsListMemo", "ArtListMemo"}) {
            if (auto* list = form.findChild<QPlainTextEdit*>(QLatin1String(name))) {
                m_lists.push_back(list);
                // A QPlainTextEdit paints its text in its viewport, so the viewport is watched,
                // not the editor.
                m_paints.watch(list->viewport());
                // m_paints as context: the connection ends with the clicker.
                QObject::connect(list->document(), &QTextDocument::contentsChanged, &m_paints,
                                 [this, list] { m_changedLists.push_back(list); });
            }
        }
        m_allPaints.watchAll();
    }

    // These counts are the seven label names and the two list names searched above.
    bool ready() const { return m_roll && m_labels.size() == 7 && m_lists.size() == 2; }

    bool select(char letter)
    {
        for (auto* button : m_form.findChildren<QRadioButton*>()) {
            // Only a radio button whose text is exactly that letter is chosen.
            if (button->text() == QString(QLatin1Char(letter))) {
                button->setChecked(true);
                return true;
            }
        }
        return false;
    }

    struct Result {
        std::int64_t ns = 0;
        int paints = 0;
        bool timedOut = false;
    };

    // Clicks, then handles events until every field whose text changed and
    // every list whose contents changed has been painted.
    Result click()
    {
        // The texts are saved before the click so that only labels whose text changed become
        // targets. An unchanged label need not repaint, and waiting on it would run to the
        // timeout.
        std::vector<QString> before;
        before.reserve(m_labels.size());
        for (auto* label : m_labels)
            before.push_back(label->text());
        m_paints.reset();
        m_allPaints.reset();
        m_changedLists.clear();

        // The clock starts before the click, so the time includes the roll and the setting of the
        // texts as well as the paint.
        const std::int64_t start = nowNs();
        QTest::mouseClick(m_roll, Qt::LeftButton);
        std::vector<const QObject*> targets;
        // The texts are compared straight after mouseClick returns, so the roll's handler has
        // already run by then.
        for (std::size_t i = 0; i < m_labels.size(); ++i)
            if (m_labels[i]->text() != before[i])
                targets.push_back(m_labels[i]);
        for (auto* list : m_changedLists)
            targets.push_back(list->viewport());

        Result result;
        const auto allPainted = [&] {
            return std::all_of(targets.begin(), targets.end(),
                               [&](const QObject* t) { return m_paints.painted(t); });
        };
        // With no targets, all_of is true and the loop is skipped. Otherwise it gives up after one
        // second and marks the click as timed out.
        while (!allPainted()) {
            if (nowNs() - start > 1'000'000'000) {
                result.timedOut = true;
                break;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        result.ns = nowNs() - start;
        // This counts every paint event in the program during the click, not just those of the
        // targets.
        result.paints = m_allPaints.count();
        return result;
    }

private:
    // Every paint event of the program, to show a repaint storm.
    class AllPaints : public QObject {
    public:
        void watchAll() { QCoreApplication::instance()->installEventFilter(this); }
        void reset() { m_count = 0; }
        int count() const { return m_count; }

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Like the other filters, it counts and passes every event on.
            if (event->type() == QEvent::Paint)
                ++m_count;
            return false;
        }

    private:
        int m_count = 0;
    };

    gildmere::TGildmereForm& m_form;
    QAbstractButton* m_roll = nullptr;
    std::vector<QLabel*> m_labels;
    std::vector<QPlainTextEdit*> m_lists;
    std::vector<QPlainTextEdit*> m_changedLists;
    PaintWatch m_paints;
    AllPaints m_allPaints;
};

// ---- children: each prints "key value" lines on stdout ----

enum class Window { Bare, Text, Form };

int childStart(int argc, char** argv, Window kind, bool maps)
{
    std::int64_t appNs = 0, builtNs = 0;
    // The times are raw clock readings; the parent subtracts its own start from them.
    const auto report = [&] {
        // This is read on entry, after waitForFirstFrame has returned, so it marks the first
        // frame.
        const std::int64_t painted = nowNs();
        std::printf("app_ns %lld\nbuilt_ns %lld\nfirst_frame_ns %lld\n",
                    static_cast<long long>(appNs), static_cast<long long>(builtNs),
                    static_cast<long long>(painted));
        printMemory("start", readMemory());
        if (maps)
            printMaps();
    };
    if (kind == Window::Form) {
        // As the program's own main builds it.
        gildmere::GildmereApplication app(argc, argv);
        // Read after the application object is built and before the window is, splitting the start
        // into phases.
        appNs = nowNs();
        gildmere::TGildmereForm window;
        builtNs = nowNs();
        waitForFirstFrame(window);
        report();
        return 0;
    }
    QApplication app(argc, argv);
    appNs = nowNs();
    QWidget* window = kind == Window::Text ? makeTextWindow() : makeBareWindow();
    builtNs = nowNs();
    waitForFirstFrame(*window);
    report();
    // The window is deleted before the application object goes out of scope at the return.
    delete window;
    return 0;
}

int childClicks(int argc, char** argv, char letter, int clicks)
{
    gildmere::GildmereApplication app(argc, argv);
    gildmere::TGildmereForm window;
    waitForFirstFrame(window);
    Clicker clicker(window);
    // A missing widget or radio button exits with 1, which runChild counts as a failed child.
    if (!clicker.ready() || !clicker.select(letter)) {
        std::fprintf(stderr, "gildmere-window-bench: the window lacks its roll button, fields or "
                             "lists\n");
        return 1;
    }
    // The twenty warm-up clicks are not printed, which matches the "20 unmeasured" in the parent's
    // heading.
    constexpr int kWarmUp = 20;
    for (int i = 0; i < kWarmUp; ++i)
        clicker.click();
    for (int i = 0; i < clicks; ++i) {
        const auto result = clicker.click();
        // Each line holds three values, nanoseconds, paint events and 1 or 0 for a timeout, which
        // the parent separates with column.
        std::printf("click_ns %lld %d %d\n", static_cast<long long>(result.ns), result.paints,
                    result.timedOut ? 1 : 0);
    }
    std::fflush(stdout);
    return 0;
}

int childMemory(int argc, char** argv, bool form, int rolls)
{
    // The "early" lines are printed only when rolls reaches 100; with fewer, the parent reads them
    // as 0.
    constexpr int kEarly = 100;
    if (form) {
        gildmere::GildmereApplication app(argc, argv);
        gildmere::TGildmereForm window;
        waitForFirstFrame(window);
        printMemory("start", readMemory());
        Clicker clicker(window);
        // This fails silently with 1; the parent then reports the child as failed.
        if (!clicker.ready() || !clicker.select('A'))
            return 1;
        for (int i = 1; i <= rolls; ++i) {
            clicker.click();
            if (i == kEarly)
                printMemory("early", readMemory());
        }
        printMemory("end", readMemory());
        return 0;
    }
    // The bare window has nothing to roll: it is repainted as often instead.
    QApplication app(argc, argv);
    QWidget* window = makeBareWindow();
    waitForFirstFrame(*window);
    printMemory("start", readMemory());
    PaintWatch watch;
    watch.watch(window);
    for (int i = 1; i <= rolls; ++i) {
        watch.reset();
        // update only schedules a repaint; the loop handles events until the paint arrives.
        window->update();
        while (!watch.painted(window))
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (i == kEarly)
            printMemory("early", readMemory());
    }
    printMemory("end", readMemory());
    delete window;
    return 0;
}

// ---- the parent ----

using Figures = std::map<std::string, std::vector<double>>;

// Runs this program as a child with `args`; returns its "key value" lines.
// `startedNs` receives the moment just before the child was started.
// `program`: another build of this benchmark; empty for this one.
bool runChild(const QStringList& args, Figures& figures, std::int64_t* startedNs = nullptr,
              const QString& program = {})
{
    QProcess child;
    // The child's stderr goes straight to this process's stderr; only stdout is captured and
    // parsed.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const std::int64_t started = nowNs();
    child.start(program.isEmpty() ? QCoreApplication::applicationFilePath() : program, args);
    // A child that runs over two minutes, crashes or exits non-zero fails, and its output is
    // discarded.
    if (!child.waitForFinished(120'000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        std::fprintf(stderr, "gildmere-window-bench: child %s failed\n",
                     qPrintable(args.join(QLatin1Char(' '))));
        return false;
    }
    // startedNs is set only when the child succeeds.
    if (startedNs)
        *startedNs = started;
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    // The first word of a line is the key and every other word is appended to its list, so lines
    // with the same key add up into one flat list. Lines with fewer than two words, such as the
    // empty last one, are skipped.
    for (const QByteArray& line : lines) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() < 2)
            continue;
        auto& values = figures[words[0].toStdString()];
        for (qsizetype i = 1; i < words.size(); ++i)
            values.push_back(words[i].toDouble());
    }
    return true;
}

// Takes its own copy to sort. With an even count it averages the middle two: {1, 3, 5, 7} gives (3
// + 5) / 2 = 4. An empty list gives 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // The index is truncated. With 500 values, p = 0.9 reads index 449 and p = 1.0 reads the
    // maximum.
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[at];
}

// Every third value of click lines: (ns, paints, timed out).
std::vector<double> column(const std::vector<double>& values, std::size_t which)
{
    std::vector<double> out;
    // which 0 picks the nanoseconds, 1 the paint counts and 2 the timeout flags.
    for (std::size_t i = which; i < values.size(); i += 3)
        out.push_back(values[i]);
    return out;
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// The window's bounds, checked at the end of every run; one missed fails it.
constexpr double kStartBound = 1.4;     // start-up, times the labelled window's
constexpr double kMemoryBoundMiB = 4.0; // VmHWM after start, above the labelled window's

// A bound holds when its figure is at most its limit.
struct Bound {
    const char* what;
    double figure;
    double most;
    const char* unit;
};

// These are the defaults, which --starts, --clicks and --rolls replace with any positive value.
struct Options {
    int starts = 15;
    int clicks = 500;
    int rolls = 1000;
    bool maps = false;
    QString compare; // another build's benchmark, whose main window takes its turn too
};

// Resident KiB per mapped file of one window after start.
std::map<std::string, double> mapsOf(const char* child)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A start child given --maps also prints its map_kb lines.
    process.start(QCoreApplication::applicationFilePath(),
                  {QString::fromLatin1(child), QStringLiteral("--maps")});
    process.waitForFinished(120'000);
    std::map<std::string, double> maps;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("map_kb "))
            continue;
        // "map_kb " is seven characters, so the number starts at 7 and the path is everything
        // after the next space, spaces and all. For example "map_kb 512 /lib/x.so" gives 512 for
        // "/lib/x.so".
        const qsizetype space = line.indexOf(' ', 7);
        maps[line.mid(space + 1).toStdString()] = line.mid(7, space - 7).toDouble();
    }
    return maps;
}

void printMapDifference()
{
    auto form = mapsOf("--child=form-start");
    const auto bare = mapsOf("--child=bare-start");
    std::vector<std::pair<double, std::string>> rows;
    for (const auto& [path, kb] : form) {
        const auto other = bare.find(path);
        // A path that only the main window maps counts in full.
        rows.emplace_back(kb - (other == bare.end() ? 0.0 : other->second), path);
    }
    for (const auto& [path, kb] : bare)
        if (!form.count(path))
            rows.emplace_back(-kb, path);
    // Sorting in reverse puts the largest differences first; ties fall by path in reverse order.
    std::sort(rows.rbegin(), rows.rend());
    std::printf("\nResident KiB after start, main window minus bare window, by mapping (top 15)\n");
    for (std::size_t i = 0; i < rows.size() && i < 15; ++i)
        std::printf("  %+8.0f  %s\n", rows[i].first, rows[i].second.c_str());
}

int parent(const Options& options)
{
    std::printf("Window benchmarks, platform %s\n\n",
                qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("(display)"))
                    .toLocal8Bit()
                    .constData());

    // Start-up, taking turns so that a busy moment hits every window alike.
    struct Start {
        const char* child;
        QString name;
        QString program;
        std::vector<double> ms, app, build, show, hwm, anon, file;
    };
    const auto start = [](const char* child, const char* name, const QString& program = {}) {
        Start kind;
        kind.child = child;
        kind.name = QString::fromLatin1(name);
        kind.program = program;
        return kind;
    };
    // The order is fixed: index 0 is the bare window, 1 the labelled one and 2 the main one. The
    // code below reads them by these indices.
    std::vector<Start> kinds = {start("--child=bare-start", "bare window"),
                                start("--child=text-start", "bare + label"),
                                start("--child=form-start", "main window")};
    // The other build runs the same child mode from its own program file.
    if (!options.compare.isEmpty())
        kinds.push_back(start("--child=form-start", "main, other", options.compare));
    // Gives the first value of a key, or 0 when the child printed none.
    const auto first = [](Figures& figures, const char* key) {
        const auto& values = figures[key];
        return values.empty() ? 0.0 : values.front();
    };
    // Each round starts every kind once, in turn.
    for (int i = 0; i < options.starts; ++i) {
        for (Start& kind : kinds) {
            Figures figures;
            std::int64_t started = 0;
            // One failed child ends the whole run with 1.
            if (!runChild({QString::fromLatin1(kind.child)}, figures, &started, kind.program))
                return 1;
            const double app = first(figures, "app_ns");
            const double built = first(figures, "built_ns");
            const double frame = first(figures, "first_frame_ns");
            // The child's frame time and this start come from the same steady clock, so their
            // difference spans the whole launch.
            kind.ms.push_back((frame - static_cast<double>(started)) / 1e6);
            // Builds from before the phases were reported give none.
            if (app > 0) {
                kind.app.push_back((app - static_cast<double>(started)) / 1e6);
                kind.build.push_back((built - app) / 1e6);
                kind.show.push_back((frame - built) / 1e6);
            }
            kind.hwm.push_back(first(figures, "start_hwm_kb"));
            kind.anon.push_back(first(figures, "start_rss_anon_kb"));
            kind.file.push_back(first(figures, "start_rss_file_kb"));
        }
    }
    const double bareStart = median(kinds[0].ms);
    const double textStart = median(kinds[1].ms);
    std::printf("Start-up, process start to first frame painted, and memory then (medians of %d "
                "starts each)\n",
                options.starts);
    std::printf("                  start     x bare  x label   VmHWM KiB   RssAnon KiB   "
                "RssFile KiB\n");
    // The x bare and x label columns divide medians of the whole runs, not the ratios of each
    // round.
    for (const Start& kind : kinds)
        std::printf("  %-12s %8.1f ms %8.2f %8.2f %11.0f %13.0f %13.0f\n", qPrintable(kind.name),
                    median(kind.ms), median(kind.ms) / bareStart, median(kind.ms) / textStart,
                    median(kind.hwm), median(kind.anon), median(kind.file));
    std::printf("  phases (medians): to the application object / building the window / to the "
                "first frame\n");
    for (const Start& kind : kinds)
        if (!kind.app.empty())
            std::printf("  %-12s %8.1f ms %8.1f ms %8.1f ms\n", qPrintable(kind.name),
                        median(kind.app), median(kind.build), median(kind.show));
    // Starts of one round ran back to back, so their ratio shrugs off a
    // machine busy in some rounds and idle in others.
    const auto paired = [&](const Start& kind) {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < kind.ms.size(); ++i)
            ratios.push_back(kind.ms[i] / kinds[1].ms[i]);
        return median(ratios);
    };
    // From index 2 on this covers the main window and, with --compare, the other build.
    for (std::size_t k = 2; k < kinds.size(); ++k)
        std::printf("  %s x label, median of the rounds' ratios: %.2f\n", qPrintable(kinds[k].name),
                    paired(kinds[k]));
    std::printf("\n");
    // The bounds: what a user would notice of the window beside one that
    // shows a single line of text. Start-up counts from the process start,
    // since the labelled window loads its font when first shown and the
    // main window while it is built. The ratio is the median of the
    // rounds' own, which a busy moment shifts least.
    const double startRatio = paired(kinds[2]);
    // The difference is in KiB and is shown as MiB below. For example 6144 KiB above the label
    // gives 6.0 MiB, which misses the 4 MiB bound.
    const double aboveLabel = median(kinds[2].hwm) - median(kinds[1].hwm);
    const Bound bounds[] = {
        {"main window start-up x label", startRatio, kStartBound, "x"},
        {"main window VmHWM above label", aboveLabel / 1024, kMemoryBoundMiB, "MiB"},
    };

    std::printf("Click on RollButton to every changed field and list painted (%d clicks after "
                "20 unmeasured)\n",
                options.clicks);
    // Each type runs in its own child, so one type's rolls do not warm up the other's.
    for (const char letter : {'A', 'H'}) {
        Figures figures;
        if (!runChild({QStringLiteral("--child=clicks"), QString(QLatin1Char(letter)),
                       QString::number(options.clicks)},
                      figures))
            return 1;
        const auto& raw = figures["click_ns"];
        const auto ns = column(raw, 0);
        const auto paints = column(raw, 1);
        const auto timeouts = column(raw, 2);
        const double med = median(ns) / 1e6;
        std::printf("  type %c   median %6.3f ms   p90 %6.3f ms   max %6.3f ms   paint events "
                    "%.0f   target < 2 ms: %s",
                    letter, med, percentile(ns, 0.9) / 1e6, percentile(ns, 1.0) / 1e6,
                    median(paints), verdict(med < 2.0));
        // The timeout column holds 1.0 for each click that gave up before its paints arrived.
        const auto late = std::count(timeouts.begin(), timeouts.end(), 1.0);
        if (late)
            std::printf("   (%ld clicks never painted)", static_cast<long>(late));
        std::printf("\n");
    }

    Figures bareMemory, formMemory;
    const QString rolls = QString::number(options.rolls);
    if (!runChild({QStringLiteral("--child=bare-memory"), rolls}, bareMemory) ||
        !runChild({QStringLiteral("--child=form-memory"), rolls}, formMemory))
        return 1;
    // Gives the first value of a key, or 0 when the key is absent.
    const auto kb = [](Figures& f, const char* key) { return f[key].empty() ? 0.0 : f[key][0]; };
    std::printf("\nResident memory, KiB (VmHWM / RssAnon); the bare window is repainted as often "
                "as the main one rolls type A\n");
    std::printf("                   after start         after 100 rolls     after %d rolls\n",
                options.rolls);
    for (auto* row : {&bareMemory, &formMemory}) {
        std::printf("  %-12s %8.0f / %-8.0f %8.0f / %-8.0f %8.0f / %-8.0f\n",
                    row == &bareMemory ? "bare window" : "main window", kb(*row, "start_hwm_kb"),
                    kb(*row, "start_rss_anon_kb"), kb(*row, "early_hwm_kb"),
                    kb(*row, "early_rss_anon_kb"), kb(*row, "end_hwm_kb"),
                    kb(*row, "end_rss_anon_kb"));
    }
    // The start values come from the medians of the start-up rounds, not from the memory children.
    const double aboveStart = median(kinds[2].hwm) - median(kinds[0].hwm);
    const double aboveEnd = kb(formMemory, "end_hwm_kb") - kb(bareMemory, "end_hwm_kb");
    const double growth = kb(formMemory, "end_hwm_kb") - kb(formMemory, "start_hwm_kb");
    const double lateGrowth =
        kb(formMemory, "end_rss_anon_kb") - kb(formMemory, "early_rss_anon_kb");
    std::printf("  main above bare, VmHWM: %+.0f KiB after start, %+.0f KiB after %d rolls   "
                "target <= 5120: %s\n",
                aboveStart, aboveEnd, options.rolls,
                verdict(std::max(aboveStart, aboveEnd) <= 5120));
    std::printf("  main window over %d rolls: VmHWM %+.0f KiB; RssAnon from roll 100 to %d "
                "%+.0f KiB   flat (<= 256 KiB after roll 100): %s\n",
                options.rolls, growth, options.rolls, lateGrowth, verdict(lateGrowth <= 256));

    if (options.maps)
        printMapDifference();

    std::printf("\nBounds\n");
    bool met = true;
    // Every bound is printed even after one has been missed, and any miss makes the exit status 1.
    for (const Bound& bound : bounds) {
        const bool held = bound.figure <= bound.most;
        met = met && held;
        std::printf("  %s at most %.1f %s: %.2f %s, %s\n", bound.what, bound.most, bound.unit,
                    bound.figure, bound.unit, verdict(held));
    }
    return met ? 0 : 1;
}

bool hasDisplay()
{
    // A QT_QPA_PLATFORM that is already set counts too, so a platform the user chose is left as it
    // is.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int intOption(int argc, char** argv, const char* name, int fallback)
{
    // The value is the argument after the name, so a name given as the last argument is ignored.
    // atoi gives 0 for text that is not a number, and a value of 0 or below keeps the fallback:
    // "--starts 0" keeps 15.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) {
            const int value = std::atoi(argv[i + 1]);
            return value > 0 ? value : fallback;
        }
    return fallback;
}

bool hasFlag(int argc, char** argv, const char* name)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Child modes are checked first, so a child never runs the parent's setup; it inherits its
    // environment from the parent.
    if (argc >= 2 && std::strncmp(argv[1], "--child=", 8) == 0) {
        const std::string mode = argv[1] + 8;
        const bool maps = hasFlag(argc, argv, "--maps");
        if (mode == "bare-start")
            return childStart(argc, argv, Window::Bare, maps);
        if (mode == "text-start")
            return childStart(argc, argv, Window::Text, maps);
        if (mode == "form-start")
            return childStart(argc, argv, Window::Form, maps);
        // The clicks mode needs a letter and a count; only the first character of the letter
        // argument is used.
        if (mode == "clicks" && argc >= 4)
            return childClicks(argc, argv, argv[2][0], std::atoi(argv[3]));
        if ((mode == "bare-memory" || mode == "form-memory") && argc >= 3)
            return childMemory(argc, argv, mode == "form-memory", std::atoi(argv[2]));
        std::fprintf(stderr, "gildmere-window-bench: unknown child mode %s\n", argv[1]);
        return 2;
    }
    if (hasFlag(argc, argv, "--help") || hasFlag(argc, argv, "-h")) {
        std::puts("usage: gildmere-window-bench [--starts N] [--clicks N] [--rolls N] [--maps]\n"
                  "                             [--compare OTHER-BENCH]\n"
                  "Runs under QT_QPA_PLATFORM=offscreen (the default without a display) or "
                  "xvfb-run.\n"
                  "--maps adds the resident memory of each mapped file, main window minus bare.\n"
                  "--compare starts the main window of another build's benchmark in turn too.\n"
                  "Ends with the bounds: start-up at most 1.4 x and VmHWM at most 4 MiB above\n"
                  "the one-label window's; the exit status is 1 when one is missed.");
        return 0;
    }
    // The variable is set before any child starts, so every child inherits the same platform.
    if (!hasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt warns once per child without it; any private directory will do.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR",
                QDir::tempPath().toLocal8Bit() + "/gildmere-window-bench-runtime");
    // The parent needs only a core application, for applicationFilePath and QProcess; it never
    // opens a window itself.
    QCoreApplication app(argc, argv);
    Options options;
    options.starts = intOption(argc, argv, "--starts", options.starts);
    options.clicks = intOption(argc, argv, "--clicks", options.clicks);
    options.rolls = intOption(argc, argv, "--rolls", options.rolls);
    options.maps = hasFlag(argc, argv, "--maps");
    // If --compare is given more than once, the last one wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--compare") == 0)
            options.compare = QString::fromLocal8Bit(argv[i + 1]);
    return parent(options);
}
