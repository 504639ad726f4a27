#include "ui/screen_reader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>

namespace gildmere {
namespace {

// The label's text as a read-only text of a screen reader's: whole, with no
// selection and no caret to move.
class FieldAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit FieldAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(kind);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTextInterface
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // One run without attributes over the whole text: a run that ends where
    // it starts would leave a reader that walks the runs where it was.
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QString shown() const { return static_cast<const QLabel*>(widget())->text(); }
};

// Announced by being shown: a screen reader speaks a notification as it
// appears, wherever the focus is.
class AnnouncerAccessible : public FieldAccessible {
public:
    using FieldAccessible::FieldAccessible;
    using FieldAccessible::text;

    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return FieldAccessible::text(kind);
    }
};

QAccessibleInterface* makeInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("gildmere::FieldLabel"))
        return new FieldAccessible(static_cast<QLabel*>(object));
    if (className == QLatin1String("gildmere::Announcer"))
        return new AnnouncerAccessible(static_cast<QLabel*>(object));
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // No pixels: it is there for a screen reader alone.
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::announce(const QString& text)
{
    // Hidden and shown again, so that the same text twice is heard twice.
    hide();
    setText(text);
    show();
}

void installScreenReaderSupport()
{
    QAccessible::installFactory(makeInterface);
}

} // namespace gildmere
