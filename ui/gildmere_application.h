#pragma once

#include <QApplication>
#include <QString>

class QWidget;

namespace gildmere {

// The program's title: the task-bar entry and every error box.
inline constexpr char kApplicationTitle[] = "Gildmere";

// Makes the pictures (":/pictures/...") available; safe to call often.
void registerPictures();

// Reports an error raised in a handler the way the user always sees one: a
// stop box titled "Gildmere" with an OK button, the message and a full stop.
// Returns after the user has answered it.
void reportError(const QString& message, QWidget* parent = nullptr);

// Whether Qt can find a display: an explicit platform (variable or
// -platform argument), an X display or a Wayland display.
bool displayConfigured(int argc, const char* const* argv);

// The program's application object: sets the title and icon, and reports
// anything a handler let escape instead of letting it end the program.
class GildmereApplication : public QApplication {
public:
    GildmereApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool m_reporting = false;
};

} // namespace gildmere
