#include "ui/form_widgets.h"

#include <QPainter>
#include <qdrawutil.h>

namespace gildmere {

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(2, 2, 2, 2);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void BevelPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), true, 1);
    qDrawShadePanel(&painter, rect().adjusted(1, 1, -1, -1), palette(), false, 1);
}

RotateLabel::RotateLabel(QWidget* parent) : QWidget(parent) {}

void RotateLabel::setText(const QString& text)
{
    m_text = text;
    update();
}

void RotateLabel::setCentred(bool centred)
{
    m_centred = centred;
    update();
}

void RotateLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    // After the turn, x runs up the label from its bottom edge and y runs
    // right across it, so the label's height is the line's length.
    painter.translate(0, height());
    painter.rotate(-90);
    const QRect line(0, 0, height(), width());
    const int alignment = m_centred ? int{Qt::AlignCenter} : int{Qt::AlignLeft} | int{Qt::AlignTop};
    painter.drawText(line, alignment | Qt::TextSingleLine, m_text);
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
    const QRect inside = rect().adjusted(3, 3, -3, -3);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    const QRect textBounds = fontMetrics().boundingRect(inside, flags, text());
    const QPixmap& picture = lit || sunken ? m_lit : m_resting;
    constexpr int kGap = 3;
    const int contentHeight = picture.height() + kGap + textBounds.height();
    int top = (height() - contentHeight) / 2;
    if (sunken)
        top += 1; // the content moves with the pressed face
    const int shift = sunken ? 1 : 0;
    painter.drawPixmap((width() - picture.width()) / 2 + shift, top, picture);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(QRect(inside.x() + shift, top + picture.height() + kGap, inside.width(),
                           textBounds.height()),
                     flags, text());
}

} // namespace gildmere
