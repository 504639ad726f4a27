#include "ui/gildmere_form.h"

#include <QButtonGroup>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <string_view>
#include <unordered_map>

#include "engine/range_error.h"
#include "layout/accessibility.h"
#include "layout/window_seed.h"
#include "ui/form_widgets.h"
#include "ui/gildmere_application.h"
#include "ui/screen_reader.h"
#include "ui/window_fonts.h"
#include "ui/window_frame.h"
#include "ui/window_pictures.h"

namespace gildmere {
namespace {

using layout::Align;
using layout::Control;
using layout::ControlKind;

QString text(std::string_view view)
{
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

Qt::Alignment alignment(Align align)
{
    switch (align) {
    case Align::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case Align::Centre:
        return Qt::AlignHCenter | Qt::AlignTop;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

// The letters stand closer to their circles than the style's usual gap.
class TreasureTypeStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        if (metric == PM_RadioButtonLabelSpacing)
            return layout::kRadioLabelGap;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // The chosen letter shows its focus mark however the focus came to it,
    // from the start: styles draw it only once the keyboard has moved the
    // focus, so at start nothing would tell where the keys act.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element == CE_RadioButton && button && (button->state & State_HasFocus)) {
            QStyleOptionButton marked = *button;
            marked.state |= State_KeyboardFocusChange;
            QProxyStyle::drawControl(element, &marked, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// A read-only field with a one-pixel sunken edge; its text sits two pixels
// inside the edge on the button-face colour.
QLabel* makeField(QWidget* parent, const Control& control)
{
    auto* label = new FieldLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    label->setMargin(layout::kFieldTextInset);
    label->setAlignment(alignment(control.align));
    label->setWordWrap(control.kind == ControlKind::TextField);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Button);
    return label;
}

// The captions' widths fit Tahoma as Windows draws it; a face a pixel or two
// wider (Wine's Tahoma among them) would lose the last letter's edge, so
// its letters are drawn that much closer together.
void fitCaption(QLabel& caption)
{
    const QString text = caption.text();
    const qreal overflow = QFontMetricsF(caption.font()).horizontalAdvance(text) - caption.width();
    if (overflow <= 0 || text.size() < 2)
        return;
    QFont narrower = caption.font();
    narrower.setLetterSpacing(QFont::AbsoluteSpacing, -overflow / qreal(text.size() - 1));
    caption.setFont(narrower);
}

QPlainTextEdit* makeList(QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    auto* document = new QTextDocument(edit);
    document->setDocumentLayout(new FixedPitchLayout(document, FixedPitchLayout::kWindowFontPitch));
    edit->setDocument(document);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setWordWrapMode(QTextOption::WordWrap);
    // Tab moves on to the next control; the lists hold no tabs.
    edit->setTabChangesFocus(true);
    return edit;
}

} // namespace

TGildmereForm::TGildmereForm(std::optional<std::uint32_t> seed, const TreasureTypeRows& table,
                             QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_roller(seed.value_or(0), table)
{
    installScreenReaderSupport();
    buildLayout();
    setWindowTitle(QString::fromStdString(layout::windowTitle(seed)));
    // The roll button takes no focus, so Alt+R rolls from wherever the
    // focus is, the lists too, where it would otherwise type.
    auto* roll = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(layout::kRollKey)), this);
    connect(roll, &QShortcut::activated, this, &TGildmereForm::RollButtonClick);
    m_announcer = new Announcer(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        placeOnScreen(screen->availableGeometry());
    setDialogFrame(*this);
}

void TGildmereForm::placeOnScreen(const QRect& area)
{
    const QRect centred = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), area);
    if (area.contains(centred)) {
        // setGeometry places the client area, so it is centred whatever
        // frame the window manager adds.
        setGeometry(centred);
        return;
    }
    // Larger than the screen (a high scale on a small screen): centred would
    // put the title bar and the top-left controls off the screen, out of
    // reach. move() places the frame's top-left corner, so the title bar
    // stays on the screen and the window can be dragged to what is cut off.
    move(std::max(centred.left(), area.left()), std::max(centred.top(), area.top()));
}

QWidget* TGildmereForm::makeControl(const Control& control, QWidget* parent)
{
    switch (control.kind) {
    case ControlKind::Window:
        setWindowIcon(programIcon());
        setFixedSize(control.bounds.width, control.bounds.height);
        return this;
    case ControlKind::Panel:
        return new BevelPanel(parent);
    case ControlKind::RadioGroup:
        return makeTreasureTypes(control, parent);
    case ControlKind::Caption: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setText(text(control.caption));
        label->setAlignment(alignment(control.align));
        return label;
    }
    case ControlKind::CountField:
    case ControlKind::TextField:
        return makeField(parent, control);
    case ControlKind::TurnedLabel: {
        auto* label = new RotateLabel(parent);
        label->setText(text(control.caption));
        label->setCentred(control.align == Align::Centre);
        return label;
    }
    case ControlKind::List:
        return makeList(parent);
    case ControlKind::RollButton: {
        m_rollButton = new FlatPictureButton(parent);
        m_rollButton->setText(text(control.caption));
        m_rollButton->setAccessibleDescription(text(layout::kRollShortcut));
        m_rollButton->setPictures(windowPicture(layout::kRollButtonRestPicture),
                                  windowPicture(layout::kRollButtonPicture));
        connect(m_rollButton, &QToolButton::clicked, this, &TGildmereForm::RollButtonClick);
        return m_rollButton;
    }
    case ControlKind::CloseButton: {
        m_closeButton = new QPushButton(parent);
        m_closeButton->setText(text(control.caption));
        m_closeButton->setIcon(QIcon(windowPicture(layout::kCloseButtonPicture)));
        constexpr int picture = layout::kButtonPictureSize;
        m_closeButton->setIconSize(QSize(picture, picture));
        m_closeButton->setAutoDefault(false);
        connect(m_closeButton, &QPushButton::clicked, this, &TGildmereForm::CloseButtonClick);
        return m_closeButton;
    }
    }
    return nullptr;
}

QWidget* TGildmereForm::makeTreasureTypes(const Control& control, QWidget* parent)
{
    auto* group = new EtchedGroupBox(parent);
    // The title's font, which the buttons take too.
    group->setFont(windowFont(control.font));
    group->setTitle(text(control.caption));
    group->setGeometry(control.bounds.left, control.bounds.top, control.bounds.width,
                       control.bounds.height);
    m_treasureTypes = new QButtonGroup(this);
    m_treasureTypes->setExclusive(true);
    for (int i = 0; i < layout::kTreasureTypeCount; ++i) {
        auto* button = new QRadioButton(QString(QLatin1Char(layout::treasureTypeLetter(i))), group);
        const layout::Rect cell = layout::treasureTypeCell(control.bounds, i);
        button->setGeometry(cell.left, cell.top, cell.width, cell.height);
        m_treasureTypes->addButton(button, i);
    }
    // Made after the buttons, as the group's child, so it outlives them.
    auto* style = new TreasureTypeStyle;
    style->setParent(group);
    for (QAbstractButton* button : m_treasureTypes->buttons())
        button->setStyle(style);
    m_treasureTypes->button(0)->setChecked(true);
    return group;
}

void TGildmereForm::buildLayout()
{
    // Parents come before their children in the table.
    std::unordered_map<std::string_view, QWidget*> made;
    for (const Control& control : layout::controls()) {
        QWidget* parent = control.parent.empty() ? nullptr : made.at(control.parent);
        QWidget* widget = makeControl(control, parent);
        made.emplace(control.name, widget);
        widget->setObjectName(text(control.name));
        if (widget != this)
            widget->setGeometry(control.bounds.left, control.bounds.top, control.bounds.width,
                                control.bounds.height);
        const layout::FontEntry& font = layout::font(control.font);
        if (widget == this ||
            (font.role != layout::FontRole::Window && control.kind != ControlKind::RadioGroup))
            widget->setFont(windowFont(control.font));
        if (control.kind == ControlKind::Caption)
            fitCaption(*static_cast<QLabel*>(widget));
        if (font.blackText) {
            QPalette black = widget->palette();
            black.setColor(QPalette::WindowText, Qt::black);
            widget->setPalette(black);
        }
        if (!control.accessibleName.empty())
            widget->setAccessibleName(text(control.accessibleName));
        if (control.showsField)
            m_outputs.fields[static_cast<std::size_t>(*control.showsField)] =
                static_cast<QLabel*>(widget);
        if (control.showsList)
            (*control.showsList == LineList::GemsListMemo ? m_outputs.gems : m_outputs.art) =
                static_cast<QPlainTextEdit*>(widget);
    }

    // The group takes the focus through its chosen letter.
    QWidget* previous = nullptr;
    for (const Control* control : layout::focusOrder()) {
        QWidget* widget = control->kind == ControlKind::RadioGroup ? m_treasureTypes->button(0)
                                                                   : made.at(control->name);
        if (previous)
            setTabOrder(previous, widget);
        else
            widget->setFocus();
        previous = widget;
    }
}

void TGildmereForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    keepNormalState(*this, *event);
}

void TGildmereForm::RollButtonClick()
{
    const QChar letter = m_treasureTypes->checkedButton()->text().front();
    try {
        m_roller.Roll(letter.toLatin1(), m_outputs);
    } catch (const std::exception& error) {
        // What the roll wrote before the error stays: nothing is rolled back.
        m_outputs.show();
        const QString message = QString::fromStdString(ShownMessage(error));
        // Told first, so that a screen reader hears the failure where it
        // hears every roll, before the box takes the focus.
        m_announcer->announce(message);
        reportError(message, this);
        return;
    }
    m_outputs.show();
    m_announcer->announce(
        QString::fromStdString(layout::rollAnnouncement(letter.toLatin1(), m_outputs.texts)));
}

void TGildmereForm::CloseButtonClick()
{
    // The window, or on Wayland the frame drawn around it.
    window()->close();
}

void TGildmereForm::Outputs::show()
{
    // Laying the lines out once per list, not once per line, halves a click.
    m_pending.showAll([this](LineList list, layout::PendingLines::Change change,
                             const std::string& lines) {
        QPlainTextEdit* edit = list == LineList::GemsListMemo ? gems : art;
        const QString shown = QString::fromUtf8(lines.data(), static_cast<qsizetype>(lines.size()));
        if (change == layout::PendingLines::Change::Replace)
            edit->setPlainText(shown);
        else if (change == layout::PendingLines::Change::Append)
            edit->appendPlainText(shown);
        // Appending scrolls to the last line; a hoard is read from its first.
        edit->moveCursor(QTextCursor::Start);
    });
}

void TGildmereForm::Outputs::removeAllLines(LineList which)
{
    m_pending.removeAllLines(which);
}

void TGildmereForm::Outputs::appendLine(LineList which, std::string_view line)
{
    m_pending.appendLine(which, line);
}

void TGildmereForm::Outputs::setText(TextField which, std::string_view text)
{
    QLabel* field = fields[static_cast<std::size_t>(which)];
    const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    field->setText(shown);
    texts[static_cast<std::size_t>(which)] = text;
}

} // namespace gildmere
