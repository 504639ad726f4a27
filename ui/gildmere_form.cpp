#include "ui/gildmere_form.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QToolButton>
#include <exception>
#include <optional>

#include "ui/form_widgets.h"
#include "ui/gildmere_application.h"

namespace gildmere {
namespace {

struct Fonts {
    QFont window; // lists and buttons
    QFont large;  // captions and fields
    QFont group;  // the treasure-type group
    QFont side;   // the turned side captions
};

QFont makeFont(const QString& family, int pixels, bool bold = false, int stretch = 100)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    if (stretch != 100)
        font.setStretch(stretch);
    return font;
}

// The layout's caption widths fit Tahoma at 11, 15 and 13 pixels. Where it
// is missing, DejaVu Sans (a wider face of the same build) stands in a size
// smaller, and the captions a little narrowed, so no caption is cut.
Fonts makeFonts()
{
    const QString tahoma = QStringLiteral("Tahoma");
    if (QFontDatabase::hasFamily(tahoma))
        return {makeFont(tahoma, 11), makeFont(tahoma, 15), makeFont(tahoma, 15),
                makeFont(tahoma, 13, true)};
    const QString dejaVu = QStringLiteral("DejaVu Sans");
    return {makeFont(dejaVu, 11), makeFont(dejaVu, 13, false, 90), makeFont(dejaVu, 13),
            makeFont(dejaVu, 11, true)};
}

// Thirteen columns of radio buttons share 438 pixels: with the usual gap
// between circle and letter, a wide letter would touch the next circle.
class TreasureTypeStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        if (metric == PM_RadioButtonLabelSpacing)
            return 3;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

template <typename W>
W* place(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel* caption(QWidget* parent, const char* name, int left, int top, int width,
                const char* text, const QFont& font)
{
    auto* label = place<QLabel>(parent, name, left, top, width, 18);
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromLatin1(text));
    label->setFont(font);
    return label;
}

// A read-only field with a one-pixel sunken edge; its text sits two pixels
// inside the edge on the button-face colour.
QLabel* field(QWidget* parent, const char* name, QRect geometry, const QFont& font)
{
    auto* label = place<QLabel>(parent, name, geometry.x(), geometry.y(), geometry.width(),
                                geometry.height());
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    label->setMargin(2);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Button);
    label->setFont(font);
    return label;
}

RotateLabel* sideCaption(QWidget* parent, const char* name, QRect geometry, const char* text,
                         bool centred, const QFont& font)
{
    auto* label = place<RotateLabel>(parent, name, geometry.x(), geometry.y(), geometry.width(),
                                     geometry.height());
    label->setText(QString::fromLatin1(text));
    label->setCentred(centred);
    label->setFont(font);
    return label;
}

QPlainTextEdit* list(QWidget* parent, const char* name, QRect geometry)
{
    auto* edit = place<QPlainTextEdit>(parent, name, geometry.x(), geometry.y(),
                                       geometry.width(), geometry.height());
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setWordWrapMode(QTextOption::WordWrap);
    // Tab moves on to the next control; the lists hold no tabs.
    edit->setTabChangesFocus(true);
    return edit;
}

// The button's caption is wrapped at word boundaries to fit its width, as
// a tool button does not wrap by itself.
QString wrapped(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() &&
            metrics.horizontalAdvance(lines.last() + QLatin1Char(' ') + word) <= width)
            lines.last() += QLatin1Char(' ') + word;
        else
            lines.append(word);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TGildmereForm::TGildmereForm(const TreasureTypeRows& table, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_roller(0, table)
{
    registerPictures();
    setObjectName(QStringLiteral("GildmereForm"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/coin_pile.xpm")));
    setFixedSize(kClientWidth, kClientHeight);
    buildLayout();
    // setGeometry places the client area, so it is centred whatever frame
    // the window manager adds.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    FormCreate();
}

void TGildmereForm::FormCreate()
{
    m_roller.AssignGemValues();
}

void TGildmereForm::buildLayout()
{
    const Fonts fonts = makeFonts();
    setFont(fonts.window);

    // The top strip: the treasure types and the roll button.
    auto* panel2 = place<BevelPanel>(this, "Panel2", 0, 0, 520, 77);
    auto* group = place<QGroupBox>(panel2, "TreasureTypeRadioGroup", 2, 2, 438, 73);
    group->setTitle(QStringLiteral("Treasure Types"));
    group->setFont(fonts.group);
    QPalette black = group->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    group->setPalette(black);
    m_treasureTypes = new QButtonGroup(this);
    m_treasureTypes->setExclusive(true);
    // Thirteen columns of two, filled down each column: "A" above "B".
    const QRect area = group->contentsRect().adjusted(2, 0, -2, -2);
    const int columnWidth = area.width() / 13;
    const int rowHeight = area.height() / 2;
    for (int i = 0; i < 26; ++i) {
        auto* button = new QRadioButton(QString(QChar(u'A' + i)), group);
        button->setGeometry(area.x() + (i / 2) * columnWidth, area.y() + (i % 2) * rowHeight,
                            columnWidth, rowHeight);
        m_treasureTypes->addButton(button, i);
    }
    // Made after the buttons, as the group's child, so it outlives them.
    auto* style = new TreasureTypeStyle;
    style->setParent(group);
    for (QAbstractButton* button : m_treasureTypes->buttons())
        button->setStyle(style);
    m_treasureTypes->button(0)->setChecked(true);

    auto* panel9 = place<BevelPanel>(panel2, "Panel9", 440, 2, 78, 73);
    m_rollButton = place<QToolButton>(panel9, "RollButton", 6, 6, 65, 61);
    QIcon coin;
    coin.addPixmap(QPixmap(QStringLiteral(":/pictures/coin_grey.xpm")), QIcon::Normal);
    coin.addPixmap(QPixmap(QStringLiteral(":/pictures/coin.xpm")), QIcon::Active);
    m_rollButton->setIcon(coin);
    m_rollButton->setIconSize(QSize(16, 16));
    m_rollButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_rollButton->setAutoRaise(true);
    m_rollButton->setFocusPolicy(Qt::NoFocus);
    m_rollButton->setText(
        wrapped(QStringLiteral("Roll Treasure"), m_rollButton->fontMetrics(),
                m_rollButton->width() - 8));
    connect(m_rollButton, &QToolButton::clicked, this, &TGildmereForm::RollButtonClick);

    // The money side.
    auto* panel1 = place<BevelPanel>(this, "Panel1", 0, 77, 233, 257);
    auto* panel7 = place<BevelPanel>(panel1, "Panel7", 2, 2, 27, 253);
    sideCaption(panel7, "RotateLabel1", {4, 106, 16, 43}, "Money", false, fonts.side);
    struct Row {
        const char* captionName;
        const char* text;
        int captionWidth;
        const char* fieldName;
        std::optional<TextField> output; // none for electrum: no roll gives any
    };
    static constexpr Row rows[] = {
        {"Label1", "Copper", 46, "CopperLabel", TextField::CopperLabel},
        {"Label2", "Silver", 34, "SilverLabel", TextField::SilverLabel},
        {"Label3", "Electrum", 57, "ElectrumLabel", std::nullopt},
        {"Label4", "Gold", 29, "GoldLabel", TextField::GoldLabel},
        {"Label5", "Platinum", 56, "PlatinumLabel", TextField::PlatinumLabel},
        {"Label6", "Gems", 38, "GemLabel", TextField::GemLabel},
        {"Label7", "Art Objects", 74, "ArtLabel", TextField::ArtLabel},
    };
    int top = 8;
    for (const Row& row : rows) {
        caption(panel1, row.captionName, 40, top + 2, row.captionWidth, row.text, fonts.large);
        QLabel* count = field(panel1, row.fieldName, {140, top, 84, 21}, fonts.large);
        if (row.output)
            m_outputs.fields[static_cast<std::size_t>(*row.output)] = count;
        top += 22;
    }
    caption(panel1, "Label8", 40, 166, 77, "MagicItems", fonts.large);
    QLabel* magic = field(panel1, "MagicItemLabel", {40, 186, 185, 65}, fonts.large);
    magic->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    magic->setWordWrap(true);
    m_outputs.fields[static_cast<std::size_t>(TextField::MagicItemLabel)] = magic;

    // The lists: gems above art objects.
    auto* panel3 = place<BevelPanel>(this, "Panel3", 233, 77, 287, 257);
    auto* panel5 = place<BevelPanel>(panel3, "Panel5", 2, 2, 283, 125);
    auto* panel6 = place<BevelPanel>(panel5, "Panel6", 2, 2, 27, 121);
    sideCaption(panel6, "RotateLabel2", {4, 44, 16, 34}, "Gems", true, fonts.side);
    m_outputs.gems = list(panel5, "GemsListMemo", {29, 2, 252, 121});
    auto* panel4 = place<BevelPanel>(panel3, "Panel4", 2, 127, 283, 128);
    auto* panel8 = place<BevelPanel>(panel4, "Panel8", 2, 2, 27, 124);
    sideCaption(panel8, "RotateLabel3", {4, 30, 16, 75}, "Art Objects", true, fonts.side);
    m_outputs.art = list(panel4, "ArtListMemo", {29, 2, 252, 124});

    auto* panel10 = place<BevelPanel>(this, "Panel10", 0, 334, 520, 32);
    m_closeButton = place<QPushButton>(panel10, "CloseButton", 440, 4, 75, 25);
    m_closeButton->setText(QStringLiteral("&Close"));
    m_closeButton->setIcon(QIcon(QStringLiteral(":/pictures/close.xpm")));
    m_closeButton->setIconSize(QSize(16, 16));
    m_closeButton->setAutoDefault(false);
    connect(m_closeButton, &QPushButton::clicked, this, &TGildmereForm::CloseButtonClick);

    // The art list comes before the gem list, as its area is Panel3's first.
    QWidget* first = m_treasureTypes->button(0);
    setTabOrder(first, m_outputs.art);
    setTabOrder(m_outputs.art, m_outputs.gems);
    setTabOrder(m_outputs.gems, m_closeButton);
    first->setFocus();
}

void TGildmereForm::RollButtonClick()
{
    const QChar letter = m_treasureTypes->checkedButton()->text().front();
    try {
        m_roller.Roll(letter.toLatin1(), m_outputs);
    } catch (const std::exception& error) {
        // What the roll wrote before the error stays: nothing is rolled back.
        m_outputs.show();
        reportError(QString::fromUtf8(error.what()), this);
        return;
    }
    m_outputs.show();
}

void TGildmereForm::CloseButtonClick()
{
    close();
}

TGildmereForm::Outputs::PendingList& TGildmereForm::Outputs::pending(LineList which)
{
    return which == LineList::GemsListMemo ? m_pendingGems : m_pendingArt;
}

void TGildmereForm::Outputs::show()
{
    // Laying the lines out once per list, not once per line, halves a click.
    for (auto [list, edit] : {std::pair{LineList::GemsListMemo, gems}, {LineList::ArtListMemo, art}}) {
        PendingList& lines = pending(list);
        if (lines.cleared)
            edit->setPlainText(lines.text);
        else if (lines.count > 0)
            edit->appendPlainText(lines.text);
        lines = {};
        // Appending scrolls to the last line; a hoard is read from its first.
        edit->moveCursor(QTextCursor::Start);
    }
}

void TGildmereForm::Outputs::removeAllLines(LineList which)
{
    PendingList& lines = pending(which);
    lines = {};
    lines.cleared = true;
}

void TGildmereForm::Outputs::appendLine(LineList which, std::string_view line)
{
    PendingList& lines = pending(which);
    if (lines.count++ > 0)
        lines.text += QLatin1Char('\n');
    lines.text += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

void TGildmereForm::Outputs::setText(TextField which, std::string_view text)
{
    fields[static_cast<std::size_t>(which)]->setText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace gildmere
