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

} // namespace gildmere
