#pragma once

#include <QColor>
#include <QImage>
#include <QList>

#include <vector>

// The waveform's amplitude envelope as an image one pixel per point wide and
// WaveformScene::height pixels high, made once and then only shown.
//
// Every sample is a bar centred on the middle line, |s| × 0.8 of the half
// height tall (at least half a pixel), width / (number of samples) apart and
// at least half a pixel wide, so with more samples than pixels the bars
// overlap. Each pixel column shows the tallest bar that reaches into it; its
// top and bottom pixels are covered in part, as far as the bar reaches. The
// samples are read once, so an hour of audio renders within a frame or two.
namespace WaveformEnvelope {

// The envelope's width for a strip width: cut toward zero, at least 1.
int imageWidth(double width);

// The height of the tallest bar reaching into each pixel column of an
// envelope `width` pixels wide, as a fraction of the half height (|s| × 0.8);
// -1 for a column no bar reaches.
std::vector<float> columnPeaks(const QList<float>& samples, int width);

// The bars' colour, opaque: a muted blue, darker on a dark palette.
QColor color(bool dark);

// The envelope of the samples for a strip of this width; a null image when
// there are no samples (the strip keeps what it showed).
QImage render(const QList<float>& samples, double width, bool dark);

} // namespace WaveformEnvelope
