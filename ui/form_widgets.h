#pragma once

#include <QString>
#include <QWidget>

namespace gildmere {

// A container with a two-pixel edge: one pixel sunken outside, one raised
// inside, so its children start at 2, 2.
class BevelPanel : public QWidget {
public:
    explicit BevelPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A caption turned 90 degrees counter-clockwise, reading from bottom to top.
class RotateLabel : public QWidget {
public:
    explicit RotateLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // Centred across the label's width and along its length; otherwise the
    // text starts at the bottom and hugs the left edge.
    void setCentred(bool centred);
    bool centred() const { return m_centred; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_centred = false;
};

} // namespace gildmere
