#pragma once

#include <QLabel>
#include <QString>

namespace gildmere {

// A field a roll writes: a label whose caption, set as its accessible name,
// is what a screen reader calls it and whose shown text is its value and
// its text ("Gold" and "1100"), where a plain label would offer the caption
// alone. installScreenReaderSupport() gives it that interface.
class FieldLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
};

// Tells a screen reader a whole roll at once without taking the focus: a
// notification that nobody sees, shown anew with each text. Reading the
// fields one by one would take seven moves of a focus they do not take.
class Announcer : public QLabel {
    Q_OBJECT

public:
    explicit Announcer(QWidget* parent);

    void announce(const QString& text);
};

// Makes the interfaces above known to Qt's accessibility; once, before the
// window is made.
void installScreenReaderSupport();

} // namespace gildmere
