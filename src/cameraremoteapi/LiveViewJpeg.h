#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <atomic>

namespace LiveViewAids {
struct Request;
struct Result;
} // namespace LiveViewAids

// Decodes a live view JPEG with libjpeg-turbo straight into a 32-bit RGB picture. Given
// the `area` (device pixels) the picture is drawn into, fitted inside it or, with
// `cover`, covering it, the picture comes out at the size it is drawn (`drawnSize`): the
// decoder scales in the DCT to the smallest of 1/8, 1/4, 1/2 of the full size that is
// still as large, a fraction of a full decode, and a bilinear pass does the rest, once,
// instead of the screen filtering the picture at every frame. For YCbCr pictures, where
// the processor has SSSE3, that pass samples the decoder's planes and converts only the
// pixels drawn. `reuse` is written into
// when it is not shared and has the output size, so a layer keeps one picture buffer from
// frame to frame. A picture with more than `maxPixels` pixels, a corrupt one, or one
// whose `cancelled` flag is raised midway gives a null picture.
namespace LiveViewJpeg {
QImage decode(const QByteArray &jpeg, QSizeF area, bool cover, QImage reuse, qint64 maxPixels,
              const std::atomic<bool> &cancelled);
// The same, with the exposure aids `aids` asks for run on the picture (drawn into it) and
// what they found in `found` (not valid when the picture is null or the aids are off).
QImage decode(const QByteArray &jpeg, QSizeF area, bool cover, QImage reuse, qint64 maxPixels,
              const std::atomic<bool> &cancelled, const LiveViewAids::Request &aids,
              LiveViewAids::Result *found);
// The eighths (1, 2, 4 or 8) the decoder uses for a picture of `full` drawn into `area`; 8 (full
// size) when the area is empty or larger.
int scaleEighths(QSize full, QSizeF area, bool cover);
// The size a picture of `full` pixels is drawn at in `area`, in whole pixels; never larger
// than `full` (a picture is not enlarged before it is drawn).
QSize drawnSize(QSize full, QSizeF area, bool cover);
// `source` (32-bit RGB) at `size`, bilinear, into `reuse` when it may be written over.
QImage scaled(const QImage &source, QSize size, QImage reuse = QImage());
// The widest instructions the decoder's own passes may use (0 plain C++, 1 SSE2, 2 SSSE3,
// 3 AVX2; on 64-bit ARM 2 is NEON; it never goes beyond what the processor has). From
// SSSE3 (or NEON) on, YCbCr pictures
// drawn smaller are sampled from the decoder's planes, with the same bytes at 2 and 3;
// below it the decoder converts them. For tests and measurements.
void limitSimd(int level);
} // namespace LiveViewJpeg
