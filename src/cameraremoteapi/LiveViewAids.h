#pragma once
#include <QImage>
#include <QtGlobal>
#include <array>
#include <cstddef>

// Exposure aids worked out on a live view picture at the size it is drawn: a luminance
// histogram, clipped highlights and shadows (a zebra over them) and focus peaking (edges
// tinted). They run on the decode worker, on the luminance of the drawn picture (sampled
// from the decoder's Y plane where the planes are sampled, taken from the converted
// picture elsewhere), and are written into the picture, so that they follow its
// rotation, letterbox, zoom and crop exactly.
namespace LiveViewAids {

// Luminance at or above: a highlight clipped; at or below: a shadow crushed.
constexpr int HIGHLIGHT_LEVEL = 250;
constexpr int SHADOW_LEVEL = 5;
// The luminance step to the right or lower neighbour that makes a pixel an edge.
constexpr int PEAKING_LEVEL = 48;
constexpr QRgb PEAKING_COLOR = 0xFFFF40C0;
// Zebra stripes: 4 layout px wide, black and white, 55 % over the picture.
constexpr qreal STRIPE_WIDTH = 4;
constexpr uint STRIPE_ALPHA = 141; // of 256

// The histogram counts the drawn picture's rows 0, 2, 4, ...: the plate draws 72 px of 128
// columns, and half the samples show the same, for half the cost.
constexpr int HISTOGRAM_ROW_STEP = 2;

// Per pixel of the mark mask.
enum Mark : uchar { HIGHLIGHT = 1, SHADOW = 2, EDGE = 4 };

struct Request
{
    bool histogram = false;
    bool clipping = false;
    bool peaking = false;
    // Stripe width in device pixels; the decoder turns it into picture pixels.
    qreal stripe = STRIPE_WIDTH;
    // The display is turned a quarter: the stripes' diagonals swap, so that they keep
    // their slant on the screen.
    bool quarterTurn = false;

    bool any() const { return histogram || clipping || peaking; }
    bool marks() const { return clipping || peaking; }
    bool operator==(const Request &o) const
    {
        return histogram == o.histogram && clipping == o.clipping && peaking == o.peaking
            && qFuzzyCompare(stripe, o.stripe) && quarterTurn == o.quarterTurn;
    }
    bool operator!=(const Request &o) const { return !(*this == o); }
};

struct Counts
{
    quint32 highlights = 0;
    quint32 shadows = 0;
    quint32 edges = 0;
};

// What the aids found in one picture; `valid` only when they ran on it.
struct Result
{
    bool valid = false;
    bool histogram = false; // the bins were counted
    std::array<quint32, 256> bins {}; // of the rows HISTOGRAM_ROW_STEP apart
    Counts counts;
    quint32 pixels = 0; // of the whole picture
};

// Adds the luminance of `width` x `height` samples (rows `stride` apart) to `bins`.
void histogram(const uchar *luma, size_t stride, int width, int height, quint32 *bins);
// Marks every pixel: HIGHLIGHT / SHADOW (with `clipping`), EDGE (with `peaking`: the step
// to its right or lower neighbour, the picture's last column and row having none, is at
// least PEAKING_LEVEL). `level` as LiveViewJpeg::limitSimd (0 plain, 1 SSE2, 3 AVX2);
// every level gives the same mask.
Counts marks(const uchar *luma, size_t stride, int width, int height, bool clipping,
             bool peaking, uchar *mask, size_t maskStride, int level);
// Draws the marks into `picture` (32-bit RGB, the mask's size): edges in PEAKING_COLOR,
// over clipped pixels stripes `stripe` pixels wide, rising to the right for highlights
// and falling for shadows (the other way round with `quarterTurn`).
void paint(QImage &picture, const uchar *mask, size_t maskStride, int stripe, bool quarterTurn);
// Every aid `request` asks for on `picture` (32-bit RGB) and its luminance, in one pass
// over the rows: the histogram added to `bins` (of the rows HISTOGRAM_ROW_STEP apart), the
// marks drawn into the picture; the same as histogram(), marks() and paint() one after the
// other. `rowMask`: room for one row of marks and 32 bytes more.
Counts run(const uchar *luma, size_t stride, const Request &request, int stripe, int level,
           QImage &picture, uchar *rowMask, quint32 *bins);
// Rec. 601 luminance of 32-bit RGB pixels, as the aids read a converted picture.
void lumaOfRgb(const uint *rgb, int width, uchar *luma);

} // namespace LiveViewAids
