// Runs the window the way the program does, then presses "Roll Treasure" 20
// times over letters spread across the alphabet and presses Close, and
// returns what the event loop returns. Kept small, as valgrind runs it
// (scripts/checks/40-memcheck.sh). Exit status 3: a control was not found;
// 4: the presses rolled nothing.

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "ui/gildmere_application.h"
#include "ui/gildmere_form.h"

int main(int argc, char** argv)
{
    gildmere::GildmereApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.gildmere.Gildmere"));
    gildmere::TGildmereForm form;
    form.show();

    QTimer::singleShot(0, &form, [&form] {
        const auto* group = form.findChild<QGroupBox*>(QStringLiteral("TreasureTypeRadioGroup"));
        const auto types = group ? group->findChildren<QRadioButton*>() : QList<QRadioButton*>();
        auto* roll = form.findChild<QToolButton*>(QStringLiteral("RollButton"));
        auto* close = form.findChild<QPushButton*>(QStringLiteral("CloseButton"));
        if (types.size() != 26 || !roll || !close) {
            std::fputs("window driver: the treasure types, RollButton or CloseButton are missing\n",
                       stderr);
            QCoreApplication::exit(3);
            return;
        }
        for (int i = 0; i < 20; ++i) {
            QTest::mouseClick(types.at((i * 7) % 26), Qt::LeftButton);
            QTest::mouseClick(roll, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        QTest::mouseClick(close, Qt::LeftButton);
    });
    const int status = app.exec();
    // Every roll makes at least its seven chance tests.
    const auto draws = form.roller().random().draws();
    std::printf("window closed with status %d after %llu draws\n", status,
                static_cast<unsigned long long>(draws));
    return status == 0 && draws < 20 * 7 ? 4 : status;
}
