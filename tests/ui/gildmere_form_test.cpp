#include <QAbstractButton>
#include <QAccessible>
#include <QCursor>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "roll/treasure_roller.h"
#include "tests/support/broken_table.h"
#include "tests/support/recording_outputs.h"
#include "ui/form_widgets.h"
#include "ui/gildmere_application.h"
#include "ui/gildmere_form.h"
#include "ui/screen_reader.h"
#include "ui/window_frame.h"

using gildmere::TGildmereForm;
using gildmere::TreasureTypeRows;
using gildmere::TreasureTypeTable;

namespace {

// The seven fields a roll writes, in the order the roll writes them.
const char* const kRolledFields[] = {"CopperLabel", "SilverLabel", "GoldLabel",     "PlatinumLabel",
                                     "GemLabel",    "ArtLabel",    "MagicItemLabel"};

// Answers every message box that opens while it lives, noting what it showed.
class BoxAnswerer {
public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    };

    BoxAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start(10);
    }

    QList<Seen> seen;
    // Runs as each box is seen, before it is answered.
    std::function<void()> onOpen;

private:
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        seen.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
        if (onOpen)
            onOpen();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            box->reject();
    }

    QTimer m_timer;
};

// Raises from inside an event, past any handler of the window's own.
class Thrower : public QObject {
public:
    explicit Thrower(bool standard) : m_standard(standard) {}
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (m_standard)
            throw std::runtime_error("Boom");
        throw 42;
    }

private:
    bool m_standard;
};

// Notes what a notification says each time it is shown, as a screen reader
// would hear it.
class ShowListener : public QObject {
public:
    explicit ShowListener(QWidget& watched) { watched.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(watched);
            if (shown && shown->role() == QAccessible::Notification)
                heard << shown->text(QAccessible::Name);
        }
        return false;
    }

    QStringList heard;
};

// The presses and what a screen reader is told after the last of them, as
// every front end's check reads them.
QList<std::pair<QString, QString>> announcementTable()
{
    QFile file(QStringLiteral(GILDMERE_ANNOUNCEMENTS));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", GILDMERE_ANNOUNCEMENTS);
    QList<std::pair<QString, QString>> rows;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            qFatal("no tab in %s", qPrintable(line));
        rows.append({line.left(tab), line.mid(tab + 1)});
    }
    return rows;
}

QString toldAfter(const QString& presses)
{
    for (const auto& [rowPresses, told] : announcementTable())
        if (rowPresses == presses)
            return told;
    qFatal("no line for %s in the announcement table", qPrintable(presses));
}

} // namespace

class GildmereFormTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGildmereForm> m_form;

    void openWindow(const TreasureTypeRows& table = TreasureTypeTable)
    {
        m_form = std::make_unique<TGildmereForm>(table);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    template <typename T = QWidget>
    T* control(const char* name) const
    {
        auto* widget = m_form->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no control named %s", name);
        return widget;
    }

    QList<QRadioButton*> typeButtons() const
    {
        return control<QGroupBox>("TreasureTypeRadioGroup")->findChildren<QRadioButton*>();
    }

    QRadioButton* typeButton(char letter) const { return typeButtons().at(letter - 'A'); }

    void rollWith(char letter)
    {
        QTest::mouseClick(typeButton(letter), Qt::LeftButton);
        QTest::mouseClick(control<QToolButton>("RollButton"), Qt::LeftButton);
    }

    QStringList fieldTexts() const
    {
        QStringList texts;
        for (const char* name : kRolledFields)
            texts << control<QLabel>(name)->text();
        return texts;
    }

    static QStringList toStrings(const std::vector<std::string>& strings)
    {
        QStringList out;
        for (const std::string& string : strings)
            out << QString::fromStdString(string);
        return out;
    }

    QStringList lines(const char* list) const
    {
        return control<QPlainTextEdit>(list)->toPlainText().split(QLatin1Char('\n'));
    }

private slots:
    void init()
    {
        // Each window opens with the pointer off it, whatever the last test did.
        QCursor::setPos(0, 0);
        openWindow();
    }
    void cleanup() { m_form.reset(); }

    void startUpState()
    {
        QCOMPARE(m_form->objectName(), QStringLiteral("GildmereForm"));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Gildmere"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Gildmere"));
        QVERIFY(!m_form->windowIcon().isNull());

        // A fixed dialog frame, centred, with no caption buttons.
        QCOMPARE(m_form->size(), QSize(520, 366));
        QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
        const Qt::WindowFlags flags = m_form->windowFlags();
        QCOMPARE(m_form->windowType(), Qt::Dialog);
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        for (Qt::WindowType unwanted : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                        Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint})
            QVERIFY(!flags.testFlag(unwanted));
        const QPoint centre = m_form->screen()->availableGeometry().center();
        QVERIFY2((m_form->geometry().center() - centre).manhattanLength() <= 1,
                 qPrintable(QStringLiteral("window centre %1,%2, screen centre %3,%4")
                                .arg(m_form->geometry().center().x())
                                .arg(m_form->geometry().center().y())
                                .arg(centre.x())
                                .arg(centre.y())));

        // "A" to "Z" in 13 columns of 2, filled down each column, "A" selected.
        const QList<QRadioButton*> buttons = typeButtons();
        QCOMPARE(buttons.size(), 26);
        for (int i = 0; i < 26; ++i) {
            QCOMPARE(buttons[i]->text(), QString(QChar(u'A' + i)));
            const QRadioButton* top = buttons[i - i % 2];
            QCOMPARE(buttons[i]->x(), top->x());
            if (i % 2)
                QVERIFY(buttons[i]->y() > top->y());
            if (i >= 2)
                QVERIFY(buttons[i]->x() > buttons[i - 2]->x());
            QCOMPARE(buttons[i]->isChecked(), i == 0);
        }

        for (const char* name : kRolledFields)
            QCOMPARE(control<QLabel>(name)->text(), QString());
        QCOMPARE(control<QLabel>("ElectrumLabel")->text(), QString());

        // An edit always holds one line: empty, it is the one empty line.
        for (const char* name : {"GemsListMemo", "ArtListMemo"}) {
            const auto* list = control<QPlainTextEdit>(name);
            QCOMPARE(list->document()->blockCount(), 1);
            QCOMPARE(list->toPlainText(), QString());
            QVERIFY(!list->isReadOnly());
            QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(list->wordWrapMode(), QTextOption::WordWrap);
        }

        const auto* roll = control<QToolButton>("RollButton");
        QCOMPARE(roll->focusPolicy(), Qt::NoFocus);
        QVERIFY(roll->autoRaise());
        QCOMPARE(roll->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(roll->text().simplified(), QStringLiteral("Roll Treasure"));
        const auto* close = control<QPushButton>("CloseButton");
        QCOMPARE(close->text(), QStringLiteral("&Close"));
        QVERIFY(!close->icon().isNull());
    }

    // Where a window manager minimises or maximises it all the same, the
    // window goes back to its one size and stays shown.
    void windowStaysNormal_data()
    {
        QTest::addColumn<Qt::WindowState>("state");
        QTest::addRow("minimised") << Qt::WindowMinimized;
        QTest::addRow("maximised") << Qt::WindowMaximized;
        QTest::addRow("full screen") << Qt::WindowFullScreen;
    }

    void windowStaysNormal()
    {
        QFETCH(Qt::WindowState, state);
        m_form->setWindowState(state);
        QTRY_COMPARE(m_form->windowState(), Qt::WindowStates(Qt::WindowNoState));
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->size(), QSize(520, 366));
    }

    void geometry_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("rect");
        struct Row {
            const char* name;
            const char* parent;
            QRect rect;
        };
        const Row rows[] = {
            {"Panel2", "GildmereForm", {0, 0, 520, 77}},
            {"TreasureTypeRadioGroup", "Panel2", {2, 2, 438, 73}},
            {"Panel9", "Panel2", {440, 2, 78, 73}},
            {"RollButton", "Panel9", {6, 6, 65, 61}},
            {"Panel1", "GildmereForm", {0, 77, 233, 257}},
            {"Panel7", "Panel1", {2, 2, 27, 253}},
            {"RotateLabel1", "Panel7", {4, 106, 16, 43}},
            {"Label1", "Panel1", {40, 10, 46, 18}},
            {"CopperLabel", "Panel1", {140, 8, 84, 21}},
            {"Label2", "Panel1", {40, 32, 34, 18}},
            {"SilverLabel", "Panel1", {140, 30, 84, 21}},
            {"Label3", "Panel1", {40, 54, 57, 18}},
            {"ElectrumLabel", "Panel1", {140, 52, 84, 21}},
            {"Label4", "Panel1", {40, 76, 29, 18}},
            {"GoldLabel", "Panel1", {140, 74, 84, 21}},
            {"Label5", "Panel1", {40, 98, 56, 18}},
            {"PlatinumLabel", "Panel1", {140, 96, 84, 21}},
            {"Label6", "Panel1", {40, 120, 38, 18}},
            {"GemLabel", "Panel1", {140, 118, 84, 21}},
            {"Label7", "Panel1", {40, 142, 74, 18}},
            {"ArtLabel", "Panel1", {140, 140, 84, 21}},
            {"Label8", "Panel1", {40, 166, 77, 18}},
            {"MagicItemLabel", "Panel1", {40, 186, 185, 65}},
            {"Panel3", "GildmereForm", {233, 77, 287, 257}},
            {"Panel5", "Panel3", {2, 2, 283, 125}},
            {"Panel6", "Panel5", {2, 2, 27, 121}},
            {"RotateLabel2", "Panel6", {4, 44, 16, 34}},
            {"GemsListMemo", "Panel5", {29, 2, 252, 121}},
            {"Panel4", "Panel3", {2, 127, 283, 128}},
            {"Panel8", "Panel4", {2, 2, 27, 124}},
            {"RotateLabel3", "Panel8", {4, 30, 16, 75}},
            {"ArtListMemo", "Panel4", {29, 2, 252, 124}},
            {"Panel10", "GildmereForm", {0, 334, 520, 32}},
            {"CloseButton", "Panel10", {440, 4, 75, 25}},
        };
        for (const Row& row : rows)
            QTest::addRow("%s", row.name) << QString::fromLatin1(row.parent) << row.rect;
    }

    void geometry()
    {
        QFETCH(QString, parent);
        QFETCH(QRect, rect);
        const QWidget* widget = control(QTest::currentDataTag());
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->geometry(), rect);
    }

    // The window shows exactly what the roller writes, for the first roll
    // after start.
    void firstRoll_data()
    {
        QTest::addColumn<char>("letter");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("gems");
        QTest::addColumn<QString>("firstGem");
        QTest::addColumn<QStringList>("art");

        QTest::addRow("A") << 'A' << QStringList{"1000", " ", "1000", " ", "10", "3", "No"} << 10
                           << QStringLiteral("» Rhodochrosite which is a light pink ornamental "
                                             "stone worth 50 gold.")
                           << QStringList{"» Talisman worth 900 gold.", "» Crown worth 1000 gold.",
                                          "» Painting worth 70 gold."};
        QTest::addRow("Z") << 'Z' << QStringList{"100", "100", "400", "100", "2", "4", "No"} << 2
                           << QString() << QStringList();
    }

    void firstRoll()
    {
        QFETCH(char, letter);
        QFETCH(QStringList, fields);
        QFETCH(int, gems);
        QFETCH(QString, firstGem);
        QFETCH(QStringList, art);

        rollWith(letter);
        QCOMPARE(fieldTexts(), fields);
        QCOMPARE(control<QLabel>("ElectrumLabel")->text(), QString());

        gildmere::TreasureRoller roller;
        gildmere::testing::RecordingOutputs expected;
        roller.Roll(letter, expected);
        QCOMPARE(lines("GemsListMemo"), toStrings(expected.gemLines));
        QCOMPARE(lines("ArtListMemo"), toStrings(expected.artLines));
        QCOMPARE(lines("GemsListMemo").size(), gems);
        if (!firstGem.isEmpty())
            QCOMPARE(lines("GemsListMemo").front(), firstGem);
        if (!art.isEmpty())
            QCOMPARE(lines("ArtListMemo"), art);
        QCOMPARE(typeButton(letter)->isChecked(), true);
    }

    void selectionKeptAcrossRolls()
    {
        rollWith('Q');
        QTest::mouseClick(control<QToolButton>("RollButton"), Qt::LeftButton);
        // A second click on the chosen letter cannot clear the choice.
        QTest::mouseClick(typeButton('Q'), Qt::LeftButton);
        for (const QRadioButton* button : typeButtons())
            QCOMPARE(button->isChecked(), button->text() == QStringLiteral("Q"));
    }

    void typedTextStaysUntilNextRoll()
    {
        rollWith('A');
        auto* art = control<QPlainTextEdit>("ArtListMemo");
        art->moveCursor(QTextCursor::End);
        QTest::keyClicks(art, QStringLiteral(" my note"));
        QCOMPARE(lines("ArtListMemo").back(), QStringLiteral("» Painting worth 70 gold. my note"));

        QTest::mouseClick(typeButton('B'), Qt::LeftButton);
        QCOMPARE(lines("ArtListMemo").back(), QStringLiteral("» Painting worth 70 gold. my note"));

        QTest::mouseClick(control<QToolButton>("RollButton"), Qt::LeftButton);
        QVERIFY(!art->toPlainText().contains(QStringLiteral("my note")));
    }

    void closeEndsEventLoopWithZero_data()
    {
        QTest::addColumn<bool>("accessKey");
        QTest::addRow("click") << false;
        QTest::addRow("Alt+C") << true;
    }

    void closeEndsEventLoopWithZero()
    {
        QFETCH(bool, accessKey);
        QTimer::singleShot(0, m_form.get(), [&] {
            if (accessKey)
                QTest::keyClick(m_form.get(), Qt::Key_C, Qt::AltModifier);
            else
                QTest::mouseClick(control<QPushButton>("CloseButton"), Qt::LeftButton);
        });
        QTimer watchdog;
        watchdog.callOnTimeout([] { QCoreApplication::exit(99); });
        watchdog.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!m_form->isVisible());
    }

    void focusOrder()
    {
        QCOMPARE(QApplication::focusWidget(), typeButton('A'));
        // The roll button takes no focus from a click.
        QTest::mouseClick(control<QToolButton>("RollButton"), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), typeButton('A'));

        // The group is one stop, at whichever letter is chosen.
        QTest::keyClick(typeButton('A'), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), typeButton('B'));
        QVERIFY(typeButton('B')->isChecked());
        const char* const order[] = {"ArtListMemo", "GemsListMemo", "CloseButton"};
        for (int round = 0; round < 2; ++round) {
            for (const char* name : order) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), control(name));
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), typeButton('B'));
        }
    }

    // The group's frame stands out from the face (not light grey on light
    // grey), and its top line runs through the middle of the caption, which
    // breaks it, as the Windows window and the page draw it.
    void groupFrameLineRunsThroughCaption()
    {
        auto* group = control<QGroupBox>("TreasureTypeRadioGroup");
        const QImage image = group->grab().toImage();
        const int face = qGray(group->palette().color(group->backgroundRole()).rgb());
        auto line = [&](int x, int y) { return qAbs(qGray(image.pixel(x, y)) - face) >= 64; };
        auto ink = [&](int x, int y) { return qGray(image.pixel(x, y)) < 100; };

        // The top line, found to the right of the caption.
        const int right = image.width() - 20;
        int lineY = -1;
        for (int y = 0; y < image.height() / 2 && lineY < 0; ++y)
            if (line(right, y))
                lineY = y;
        QVERIFY2(lineY >= 0, "no frame line stands out from the face above the letters");
        // The light line crosses the shadow line a pixel in from each corner.
        for (int y = lineY + 2; y < image.height() - 1; ++y)
            QVERIFY2(line(0, y) && line(image.width() - 2, y),
                     qPrintable(QStringLiteral("the side lines are not seen at row %1").arg(y)));
        for (int x = 2; x < image.width() - 1; ++x)
            QVERIFY2(line(x, image.height() - 2),
                     qPrintable(QStringLiteral("the bottom line is not seen at column %1").arg(x)));

        // The caption's ink: rows and columns of black above the letters.
        int top = image.height(), bottom = -1, left = image.width(), end = -1;
        for (int y = 0; y < lineY + QFontMetrics(group->font()).height(); ++y)
            for (int x = 0; x < right; ++x)
                if (ink(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    end = std::max(end, x);
                }
        QVERIFY2(top < lineY && lineY < bottom,
                 qPrintable(QStringLiteral("the caption spans rows %1 to %2, the line is at %3")
                                .arg(top)
                                .arg(bottom)
                                .arg(lineY)));
        // The line stops short of the caption on both sides and goes on after.
        QVERIFY(line(1, lineY) && line(left - 4, lineY) && line(end + 4, lineY));
        QVERIFY2(!line(left - 1, lineY) && !line(end + 1, lineY),
                 "the line is not broken around the caption");
    }

    // The lists' lines, wrapped or not, are 13 pixels apart, as in the
    // Windows window, and their ink stays within the line's own rows.
    void listLinesThirteenPixelsApart()
    {
        rollWith('A');
        auto* list = control<QPlainTextEdit>("GemsListMemo");
        QTextCursor cursor(list->document());
        QList<int> tops;
        for (int i = 0; i < 6; ++i) {
            tops << list->cursorRect(cursor).top();
            QVERIFY(cursor.movePosition(QTextCursor::Down));
        }
        QVERIFY2(list->document()->firstBlock().layout()->lineCount() > 1,
                 "the first gem line is not wrapped, so only whole lines are measured");
        for (int i = 1; i < tops.size(); ++i)
            QVERIFY2(tops[i] - tops[i - 1] == 13,
                     qPrintable(QStringLiteral("lines %1 and %2 are %3 pixels apart")
                                    .arg(i - 1)
                                    .arg(i)
                                    .arg(tops[i] - tops[i - 1])));
        // In the picture: each 13-pixel row band from the first line's top
        // holds ink, and no ink lies between the first line's band and the
        // list's top.
        const QImage image = list->viewport()->grab().toImage();
        auto inked = [&](int from, int to) {
            for (int y = std::max(from, 0); y < std::min(to, image.height()); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        QVERIFY(!inked(0, tops[0]));
        for (int i = 0; i < 5; ++i)
            QVERIFY2(inked(tops[0] + 13 * i, tops[0] + 13 * (i + 1)),
                     qPrintable(QStringLiteral("no text in line %1's rows").arg(i)));
    }

    // The frame drawn around the window on Wayland: the window below a
    // title bar and inside a one-pixel edge, the title alone on the bar, the
    // focus where the window chose it, and Close closing the frame.
    void drawnFrameHoldsTheWindow()
    {
        gildmere::DrawnFrame frame(*m_form);
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QCOMPARE(frame.size(), QSize(522, 388));
        QCOMPARE(frame.windowTitle(), QStringLiteral("Gildmere"));
        QVERIFY(frame.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(m_form->window(), &frame);
        QCOMPARE(m_form->pos(), QPoint(1, 21));
        QCOMPARE(QApplication::focusWidget(), typeButton('A'));

        // The title bar: the title's ink at its left, one colour elsewhere.
        const QImage bar = frame.grab(QRect(1, 1, 520, 20)).toImage();
        const QRgb ground = bar.pixel(bar.width() - 1, 0);
        int left = bar.width(), right = -1;
        for (int y = 0; y < bar.height(); ++y)
            for (int x = 0; x < bar.width(); ++x)
                if (bar.pixel(x, y) != ground) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY2(left >= 4 && right > left && right < 80,
                 qPrintable(
                     QStringLiteral("the title bar is marked from %1 to %2").arg(left).arg(right)));

        // A compositor's maximise or full screen does not hold.
        frame.setWindowState(Qt::WindowFullScreen);
        QTRY_COMPARE(frame.windowState(), Qt::WindowNoState);
        QCOMPARE(frame.size(), QSize(522, 388));

        QTest::mouseClick(control<QPushButton>("CloseButton"), Qt::LeftButton);
        QVERIFY(!frame.isVisible());
    }

    // At start the chosen letter has the focus and shows it: focus set by
    // the program, not by a key, still draws the mark.
    void chosenLetterShowsItsFocusAtStart()
    {
        QRadioButton* a = typeButton('A');
        QCOMPARE(QApplication::focusWidget(), a);
        const QImage focused = a->grab().toImage();
        control("CloseButton")->setFocus();
        QVERIFY(!a->hasFocus());
        const QImage unfocused = a->grab().toImage();
        QCOMPARE(focused.size(), unfocused.size());
        int marked = 0;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                if (qAbs(qGray(focused.pixel(x, y)) - qGray(unfocused.pixel(x, y))) >= 40)
                    ++marked;
        // A mark around the letter is tens of pixels; a stray pixel is none.
        QVERIFY2(marked >= 20,
                 qPrintable(QStringLiteral("%1 pixels tell the focused letter apart").arg(marked)));
    }

    void rollButtonColouredOnlyUnderPointer()
    {
        auto* roll = control<QToolButton>("RollButton");
        // Coloured means a pixel well away from grey.
        auto coloured = [&] {
            const QImage image = roll->grab().toImage();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.red() - c.blue() > 80)
                        return true;
                }
            return false;
        };
        QTest::mouseMove(control("CloseButton"));
        QTRY_VERIFY(!roll->underMouse());
        QVERIFY(!coloured());
        QTest::mouseMove(roll);
        QTRY_VERIFY(roll->underMouse());
        QVERIFY(coloured());
    }

    // The edge is drawn by hand: none at rest, raised under the pointer,
    // sunken while pressed. Top-left and bottom-right corners tell which.
    void rollButtonEdge()
    {
        auto* roll = control<QToolButton>("RollButton");
        const QPalette& palette = roll->palette();
        struct Edge {
            QColor topLeft, bottomRight;
        };
        auto edge = [&] {
            const QImage image = roll->grab().toImage();
            return Edge{image.pixelColor(0, 0),
                        image.pixelColor(image.width() - 1, image.height() - 1)};
        };
        auto compare = [](const Edge& seen, const QColor& topLeft, const QColor& bottomRight,
                          const char* state) {
            QVERIFY2(
                seen.topLeft.rgb() == topLeft.rgb() && seen.bottomRight.rgb() == bottomRight.rgb(),
                qPrintable(QStringLiteral("%1: corners %2 and %3, expected %4 and %5")
                               .arg(QLatin1String(state), seen.topLeft.name(),
                                    seen.bottomRight.name(), topLeft.name(), bottomRight.name())));
        };

        QTest::mouseMove(control("CloseButton"));
        QTRY_VERIFY(!roll->underMouse());
        const QColor face = palette.color(QPalette::Button);
        compare(edge(), face, face, "at rest");

        QTest::mouseMove(roll);
        QTRY_VERIFY(roll->underMouse());
        compare(edge(), palette.color(QPalette::Light), palette.color(QPalette::Dark),
                "under the pointer");

        QTest::mousePress(roll, Qt::LeftButton);
        QVERIFY(roll->isDown());
        compare(edge(), palette.color(QPalette::Dark), palette.color(QPalette::Light), "pressed");
        QTest::mouseRelease(roll, Qt::LeftButton);
        compare(edge(), palette.color(QPalette::Light), palette.color(QPalette::Dark),
                "released under the pointer");
    }

    // Tahoma at the heights the layout was made for: the system's, or
    // Wine's free copy, loaded when the system has none.
    void fontsAreTahomaAtTheirHeights_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addRow("GemsListMemo") << 11 << false;           // window font
        QTest::addRow("RollButton") << 11 << false;             // window font
        QTest::addRow("CopperLabel") << 15 << false;            // large font
        QTest::addRow("Label8") << 15 << false;                 // large font
        QTest::addRow("TreasureTypeRadioGroup") << 15 << false; // group font
        QTest::addRow("RotateLabel1") << 13 << true;            // side font
    }

    void fontsAreTahomaAtTheirHeights()
    {
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
            QSKIP("neither the system nor fonts-wine has Tahoma");
        const QFontInfo font(control(QTest::currentDataTag())->font());
        QCOMPARE(font.family(), QStringLiteral("Tahoma"));
        QCOMPARE(font.pixelSize(), pixels);
        QCOMPARE(font.bold(), bold);
    }

    // Every caption as the window shows it, typed out here rather than read
    // from the layout table, so a misspelt caption there shows.
    void captionsAsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        const std::pair<const char*, const char*> captions[] = {
            {"Label1", "Copper"},
            {"Label2", "Silver"},
            {"Label3", "Electrum"},
            {"Label4", "Gold"},
            {"Label5", "Platinum"},
            {"Label6", "Gems"},
            {"Label7", "Art Objects"},
            {"Label8", "MagicItems"},
            {"RotateLabel1", "Money"},
            {"RotateLabel2", "Gems"},
            {"RotateLabel3", "Art Objects"},
        };
        for (const auto& [name, caption] : captions)
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption);
    }
    void captionsAsWritten()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        const auto* widget = control(qPrintable(name));
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            QCOMPARE(label->text(), caption);
        else
            QCOMPARE(dynamic_cast<const gildmere::RotateLabel*>(widget)->text(), caption);
        QCOMPARE(control<QGroupBox>("TreasureTypeRadioGroup")->title(),
                 QStringLiteral("Treasure Types"));
    }

    // Whatever face stands in, no caption loses a letter to its width.
    void captionsFitTheirWidths()
    {
        for (const char* name :
             {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8"}) {
            const auto* caption = control<QLabel>(name);
            QVERIFY2(QFontMetricsF(caption->font()).horizontalAdvance(caption->text()) <=
                         caption->width(),
                     name);
        }
    }

    // What a screen reader speaks for each control: the count fields and
    // lists by their captions, the turned captions not a second time.
    void accessibleNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");
        const struct {
            const char* control;
            const char* name;
            QAccessible::Role role;
        } rows[] = {
            {"TreasureTypeRadioGroup", "Treasure Types", QAccessible::Grouping},
            {"RollButton", "Roll Treasure", QAccessible::Button},
            {"Label1", "Copper", QAccessible::StaticText},
            {"CopperLabel", "Copper", QAccessible::StaticText},
            {"SilverLabel", "Silver", QAccessible::StaticText},
            {"ElectrumLabel", "Electrum", QAccessible::StaticText},
            {"GoldLabel", "Gold", QAccessible::StaticText},
            {"PlatinumLabel", "Platinum", QAccessible::StaticText},
            {"GemLabel", "Gems", QAccessible::StaticText},
            {"ArtLabel", "Art Objects", QAccessible::StaticText},
            {"Label8", "Magic Items", QAccessible::StaticText},
            {"MagicItemLabel", "Magic Items", QAccessible::StaticText},
            {"GemsListMemo", "Gems", QAccessible::EditableText},
            {"ArtListMemo", "Art Objects", QAccessible::EditableText},
            {"CloseButton", "Close", QAccessible::Button},
            {"RotateLabel1", "", QAccessible::Client},
            {"RotateLabel2", "", QAccessible::Client},
            {"RotateLabel3", "", QAccessible::Client},
        };
        for (const auto& row : rows)
            QTest::addRow("%s", row.control) << QString::fromLatin1(row.name) << row.role;
    }

    void accessibleNames()
    {
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(control(QTest::currentDataTag()));
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->role(), role);
    }

    // Each field a roll writes is read as its caption and what it shows:
    // "Gold 1000", not the caption alone.
    void fieldsReadAsCaptionAndValue()
    {
        rollWith('A');
        const std::pair<const char*, const char*> fields[] = {
            {"CopperLabel", "Copper"},
            {"SilverLabel", "Silver"},
            {"GoldLabel", "Gold"},
            {"PlatinumLabel", "Platinum"},
            {"GemLabel", "Gems"},
            {"ArtLabel", "Art Objects"},
            {"MagicItemLabel", "Magic Items"},
        };
        for (const auto& [name, caption] : fields) {
            const QString shown = control<QLabel>(name)->text();
            QAccessibleInterface* field = QAccessible::queryAccessibleInterface(control(name));
            QCOMPARE(field->text(QAccessible::Name), QString::fromLatin1(caption));
            QCOMPARE(field->text(QAccessible::Value), shown);
            QAccessibleTextInterface* text = field->textInterface();
            QVERIFY2(text, name);
            QCOMPARE(text->text(0, text->characterCount()), shown);
        }
        QCOMPARE(control<QLabel>("GoldLabel")->text(), QStringLiteral("1000"));
    }

    // Alt+R rolls wherever the focus is, and leaves it there; in a list it
    // types nothing. The roll button itself stays out of the Tab order and
    // tells a screen reader the keys.
    void altRRollsFromAnywhere_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addRow("types") << QString();
        QTest::addRow("art list") << QStringLiteral("ArtListMemo");
        QTest::addRow("gem list") << QStringLiteral("GemsListMemo");
        QTest::addRow("Close") << QStringLiteral("CloseButton");
    }

    void altRRollsFromAnywhere()
    {
        QFETCH(QString, focus);
        QWidget* focused = focus.isEmpty() ? typeButton('A') : control(qPrintable(focus));
        focused->setFocus();
        QCOMPARE(QApplication::focusWidget(), focused);
        // Two presses: the second goes on from where the first left the
        // random state, as two clicks do.
        gildmere::TreasureRoller roller;
        for (int press = 0; press < 2; ++press) {
            QTest::keyClick(focused, Qt::Key_R, Qt::AltModifier);
            gildmere::testing::RecordingOutputs expected;
            roller.Roll('A', expected);
            QStringList texts;
            for (const std::string& text : expected.texts)
                texts << QString::fromStdString(text);
            QCOMPARE(fieldTexts(), texts);
            const QString gems = toStrings(expected.gemLines).join(QLatin1Char('\n'));
            const QString art = toStrings(expected.artLines).join(QLatin1Char('\n'));
            QCOMPARE(control<QPlainTextEdit>("GemsListMemo")->toPlainText(), gems);
            QCOMPARE(control<QPlainTextEdit>("ArtListMemo")->toPlainText(), art);
            QCOMPARE(QApplication::focusWidget(), focused);
        }

        const auto* roll = control<QToolButton>("RollButton");
        QCOMPARE(roll->focusPolicy(), Qt::NoFocus);
        QVERIFY(!roll->text().contains(QLatin1Char('&')));
        QCOMPARE(QAccessible::queryAccessibleInterface(control("RollButton"))
                     ->text(QAccessible::Description),
                 QStringLiteral("Alt+R"));
    }

    // Each roll is told to a screen reader whole, as a notification shown
    // with its text, wherever the focus is; the focus stays, and the
    // notification takes no pixels of the window.
    void rollIsAnnounced()
    {
        // Shown is what a screen reader hears: each showing of the
        // notification, with what it then says.
        auto* announcer = m_form->findChild<gildmere::Announcer*>();
        QVERIFY(announcer);
        ShowListener listener(*announcer);
        QWidget* list = control("GemsListMemo");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_R, Qt::AltModifier);
        QTest::keyClick(list, Qt::Key_R, Qt::AltModifier);

        const QStringList& heard = listener.heard;
        QCOMPARE(heard.size(), 2);
        QCOMPARE(heard.front(), toldAfter(QStringLiteral("A")));
        QVERIFY2(heard.back().startsWith(QStringLiteral("Rolled type A: ")) &&
                     heard.back().endsWith(QLatin1Char('.')),
                 qPrintable(heard.back()));
        QCOMPARE(QApplication::focusWidget(), list);
        QVERIFY(announcer->isVisible());
        QVERIFY(announcer->size().isEmpty());
        QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
    }

    // After each run of presses, clicked from the start, the window tells
    // what every front end tells: the hoard's summary, or a failed roll's
    // message.
    void announcedAsEveryFrontEnd_data()
    {
        QTest::addColumn<QString>("presses");
        QTest::addColumn<QString>("told");
        for (const auto& [presses, told] : announcementTable())
            QTest::addRow("%s", qPrintable(presses)) << presses << told;
    }

    void announcedAsEveryFrontEnd()
    {
        QFETCH(QString, presses);
        QFETCH(QString, told);
        const QString broken = QStringLiteral("broken:");
        if (presses.startsWith(broken)) {
            presses.remove(0, broken.size());
            openWindow(gildmere::testing::BrokenTreasureTypeTable());
        }
        ShowListener listener(*m_form->findChild<gildmere::Announcer*>());
        BoxAnswerer answerer;
        for (const QChar letter : presses)
            rollWith(letter.toLatin1());
        QCOMPARE(listener.heard.size(), presses.size());
        QCOMPARE(listener.heard.back(), told);
    }

    void rollErrorIsReportedAndNothingRolledBack()
    {
        // "B" rolls two gems, then more art objects than a roll can hold.
        openWindow(gildmere::testing::BrokenTreasureTypeTable());
        rollWith('A');
        const QStringList before = fieldTexts();

        // The failure is told where every roll is, before the box takes
        // the focus.
        ShowListener listener(*m_form->findChild<gildmere::Announcer*>());
        QStringList heardAsTheBoxOpened;
        BoxAnswerer answerer;
        answerer.onOpen = [&] { heardAsTheBoxOpened = listener.heard; };
        rollWith('B');
        QCOMPARE(heardAsTheBoxOpened, QStringList{QStringLiteral("Range check error.")});
        QCOMPARE(answerer.seen.size(), 1);
        const BoxAnswerer::Seen& box = answerer.seen.front();
        QCOMPARE(box.title, QStringLiteral("Gildmere"));
        QCOMPARE(box.text, QStringLiteral("Range check error."));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(fieldTexts(), before);
        QCOMPARE(lines("GemsListMemo").size(), 2);
        QCOMPARE(lines("ArtListMemo"), QStringList{QString()});

        // Usable again: the next roll goes through and shows.
        rollWith('A');
        QCOMPARE(answerer.seen.size(), 1);
        QVERIFY(fieldTexts() != before);
        QCOMPARE(typeButton('A')->isChecked(), true);
    }

    void lastResortGuardReports_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<QString>("text");
        QTest::addRow("std::exception") << true << QStringLiteral("Boom.");
        QTest::addRow("anything else") << false << QStringLiteral("Unknown error.");
    }

    void lastResortGuardReports()
    {
        QFETCH(bool, standard);
        QFETCH(QString, text);
        Thrower thrower(standard);
        BoxAnswerer answerer;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&thrower, &event);
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen.front().title, QStringLiteral("Gildmere"));
        QCOMPARE(answerer.seen.front().text, text);
    }

    // Leaves a picture of the window after the first roll of "A" in the
    // build tree, to be looked at.
    void renderToPng()
    {
        rollWith('A');
        const QPixmap picture = m_form->grab();
        QCOMPARE(picture.size(), QSize(520, 366));
        QVERIFY(picture.save(QStringLiteral(GILDMERE_UI_TEST_OUTPUT "/gildmere_window.png")));
    }
};

int main(int argc, char** argv)
{
    // Fixed pixels everywhere, whatever the machine's screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    gildmere::GildmereApplication app(argc, argv);
    GildmereFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "gildmere_form_test.moc"
