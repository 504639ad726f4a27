#include "ui/form_widgets.h"

#include <QEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTransform>
#include <cmath>
#include <qdrawutil.h>
#include <utility>

#include "layout/window_layout.h"

namespace gildmere {

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(2, 2, 2, 2);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

namespace {

// A one-pixel edge: `topLeft` along the top and left, `bottomRight` along
// the bottom and right. Filled rectangles, as lines cost far more to set up.
void drawEdge(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    painter.fillRect(r.left(), r.top(), r.width() - 1, 1, topLeft);
    painter.fillRect(r.left(), r.top() + 1, 1, r.height() - 2, topLeft);
    painter.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
    painter.fillRect(r.right(), r.top(), 1, r.height() - 1, bottomRight);
}

} // namespace

void BevelPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    // Sunken outside, raised inside.
    drawEdge(painter, rect(), colours.color(QPalette::Dark), colours.color(QPalette::Light));
    drawEdge(painter, rect().adjusted(1, 1, -1, -1), colours.color(QPalette::Light),
             colours.color(QPalette::Dark));
}

EtchedGroupBox::EtchedGroupBox(QWidget* parent) : QGroupBox(parent) {}

void EtchedGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    const QFontMetrics metrics = fontMetrics();
    // Etched: the shadow rectangle, and the light one a pixel right and down.
    const QRect frame = rect().adjusted(0, metrics.height() / 2, 0, 0);
    const QRect shadow = frame.adjusted(0, 0, -1, -1);
    const QRect light = frame.adjusted(1, 1, 0, 0);
    for (const auto& [edge, colour] : {std::pair{shadow, colours.color(QPalette::Dark)},
                                       std::pair{light, colours.color(QPalette::Light)}}) {
        painter.fillRect(edge.left(), edge.top(), edge.width(), 1, colour);
        painter.fillRect(edge.left(), edge.bottom(), edge.width(), 1, colour);
        painter.fillRect(edge.left(), edge.top(), 1, edge.height(), colour);
        painter.fillRect(edge.right(), edge.top(), 1, edge.height(), colour);
    }
    // The caption breaks the top line.
    const int textWidth = metrics.horizontalAdvance(title());
    painter.fillRect(kCaptionLeft - kCaptionGap, 0, textWidth + 2 * kCaptionGap, metrics.height(),
                     colours.color(backgroundRole()));
    painter.setPen(
        colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(QRect(kCaptionLeft, 0, textWidth, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title());
}

FixedPitchLayout::FixedPitchLayout(QTextDocument* document, int pitch)
    : QPlainTextDocumentLayout(document), m_pitch(pitch)
{
}

QRectF FixedPitchLayout::blockBoundingRect(const QTextBlock& block) const
{
    // The base lays the block out when it has to; its lines are then moved
    // down to the pitch. The edit asks for this rectangle before it draws,
    // hit-tests or places the cursor in the block, so the lines are always
    // where they are drawn.
    QRectF bounds = QPlainTextDocumentLayout::blockBoundingRect(block);
    QTextLayout* lines = block.layout();
    if (!block.isVisible() || lines->lineCount() == 0)
        return bounds;
    const qreal height = std::ceil(lines->lineAt(0).height());
    const qreal pitch = std::max(qreal(m_pitch), height);
    for (int i = 0; i < lines->lineCount(); ++i) {
        QTextLine line = lines->lineAt(i);
        line.setPosition(QPointF(line.position().x(), i * pitch + (pitch - height)));
    }
    // As the base has it: the document's margin below the last block.
    bounds.setHeight(lines->lineCount() * pitch +
                     (block.next().isValid() ? 0 : document()->documentMargin()));
    return bounds;
}

RotateLabel::RotateLabel(QWidget* parent) : QWidget(parent) {}

void RotateLabel::setText(const QString& text)
{
    m_text = text;
    m_turned = {};
    update();
}

void RotateLabel::setCentred(bool centred)
{
    m_centred = centred;
    m_turned = {};
    update();
}

void RotateLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        m_turned = {};
    QWidget::changeEvent(event);
}

void RotateLabel::resizeEvent(QResizeEvent*)
{
    m_turned = {};
}

void RotateLabel::paintEvent(QPaintEvent*)
{
    if (m_turned.isNull()) {
        // The line runs along the label's height and across its width.
        const qreal ratio = devicePixelRatioF();
        QImage line(QSize(height(), width()) * ratio, QImage::Format_ARGB32_Premultiplied);
        line.setDevicePixelRatio(ratio);
        line.fill(Qt::transparent);
        QPainter painter(&line);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        const int alignment =
            m_centred ? int{Qt::AlignCenter} : int{Qt::AlignLeft} | int{Qt::AlignTop};
        painter.drawText(QRect(0, 0, height(), width()), alignment | Qt::TextSingleLine, m_text);
        painter.end();
        // A quarter turn counter-clockwise: the text reads from bottom to top.
        m_turned = line.transformed(QTransform().rotate(-90));
        m_turned.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_turned);
}

FlatPictureButton::FlatPictureButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void FlatPictureButton::setPictures(const QPixmap& resting, const QPixmap& lit)
{
    m_resting = resting;
    m_lit = lit;
    setIconSize(lit.size());
    update();
}

void FlatPictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool lit = underMouse() && isEnabled();
    const bool sunken = isDown() || isChecked();
    if (sunken)
        qDrawShadePanel(&painter, rect(), palette(), true, 1);
    else if (lit)
        qDrawShadePanel(&painter, rect(), palette(), false, 1);

    // Picture and caption together, centred in the button, the caption
    // wrapped at word boundaries to the width inside the edge.
    constexpr int padding = layout::kRollButtonPadding;
    const QRect inside = rect().adjusted(padding, padding, -padding, -padding);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    const QRect textBounds = fontMetrics().boundingRect(inside, flags, text());
    const QPixmap& picture = lit || sunken ? m_lit : m_resting;
    constexpr int kGap = layout::kRollButtonPictureGap;
    const int contentHeight = picture.height() + kGap + textBounds.height();
    int top = (height() - contentHeight) / 2;
    const int shift = sunken ? layout::kPressedShift : 0;
    top += shift;
    painter.drawPixmap((width() - picture.width()) / 2 + shift, top, picture);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(QRect(inside.x() + shift, top + picture.height() + kGap, inside.width(),
                           textBounds.height()),
                     flags, text());
}

} // namespace gildmere
