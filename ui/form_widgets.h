#pragma once

#include <QGroupBox>
#include <QImage>
#include <QPixmap>
#include <QPlainTextDocumentLayout>
#include <QString>
#include <QToolButton>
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

// A group with an etched frame (a shadow line and a light line beside it)
// whose top line runs through the middle of the caption, the caption
// standing on it a little in from the left with the line broken around it.
// Only the painting is its own: the place of the contents is the style's.
class EtchedGroupBox : public QGroupBox {
public:
    explicit EtchedGroupBox(QWidget* parent = nullptr);

    // Where the caption's text starts, and the gap left in the line on
    // either side of it, in pixels from the group's left edge.
    static constexpr int kCaptionLeft = 8;
    static constexpr int kCaptionGap = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Lays a list's lines out a fixed pitch apart, as Windows spaces them: by
// the font's Windows ascent and descent (13 pixels for the window font),
// where Qt would take the tighter metrics of the font's bitmap strike (11).
// The extra rows go above each line, so its baseline sits where Windows
// puts it. A line never gets less than the font's own height.
class FixedPitchLayout : public QPlainTextDocumentLayout {
public:
    FixedPitchLayout(QTextDocument* document, int pitch);

    QRectF blockBoundingRect(const QTextBlock& block) const override;

    // The window font's line pitch in the Windows window.
    static constexpr int kWindowFontPitch = 13;

private:
    int m_pitch;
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
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_text;
    bool m_centred = false;
    // The turned text, drawn once: text drawn through a turned painter
    // renders each glyph anew, a whole image turns by a quarter cheaply.
    QImage m_turned;
};

// A flat button with a picture above its word-wrapped caption. While the
// pointer is elsewhere it shows the resting picture and no edge; under the
// pointer the lit picture and a one-pixel raised edge; while pressed, the
// edge is sunken. It draws itself, so every style gives the same look.
class FlatPictureButton : public QToolButton {
public:
    explicit FlatPictureButton(QWidget* parent = nullptr);

    void setPictures(const QPixmap& resting, const QPixmap& lit);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_resting;
    QPixmap m_lit;
};

} // namespace gildmere
