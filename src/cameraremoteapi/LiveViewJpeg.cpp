#include "LiveViewJpeg.h"
#include "JpegErrorJump.h"
#include "LiveViewAids.h"
#include "LiveViewSampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <optional>
#include <vector>
#ifdef __SSE2__
#include <immintrin.h>
#endif

#if JPEG_LIB_VERSION >= 70
#define SORVANE_DCT_H(c) (c).DCT_h_scaled_size
#define SORVANE_DCT_V(c) (c).DCT_v_scaled_size
#define SORVANE_MIN_DCT_V(i) (i).min_DCT_v_scaled_size
#else
#define SORVANE_DCT_H(c) (c).DCT_scaled_size
#define SORVANE_DCT_V(c) (c).DCT_scaled_size
#define SORVANE_MIN_DCT_V(i) (i).min_DCT_scaled_size
#endif

namespace {

// Where the rows go: asked once the output size is known.
struct Sink
{
    QImage *picture;
    QImage *reuse;
    qint64 maxPixels;
    QSizeF area;
    bool cover;
    const std::atomic<bool> *cancelled;
    // Made in the caller's frame: the error exit jumps over the decoder's.
    std::optional<class RowScaler> *scaler;
    std::vector<uint> *rows;
    // Where the drawn picture's luminance goes for the aids; null when they are off.
    uchar *luma = nullptr;
    bool lumaWritten = false; // by the planar pass; otherwise taken from the picture
    const LiveViewAids::Request *aids = nullptr;
    int stripe = 1; // the zebra's stripe width in picture pixels
    int level = 0; // the instructions this picture is decoded with
};

std::atomic<int> simdLimit {3};

// 0: plain C++, 1: SSE2, 2: SSSE3 as well (on ARM: NEON), 3: AVX2 as well.
int simdLevel()
{
#ifdef __SSE2__
    static const int widest
        = __builtin_cpu_supports("avx2") ? 3 : (__builtin_cpu_supports("ssse3") ? 2 : 1);
    return std::min(simdLimit.load(std::memory_order_relaxed), widest);
#elif defined(SORVANE_NEON)
    // Every 64-bit ARM processor has NEON: its table lookup stands for the shuffle.
    return std::min(simdLimit.load(std::memory_order_relaxed), 2);
#else
    return 0;
#endif
}

// `reuse` when it may be written over and fits, a new picture otherwise.
QImage pictureOf(QSize size, QImage &reuse)
{
    if (reuse.isDetached() && reuse.size() == size && reuse.format() == QImage::Format_RGB32)
        return std::move(reuse);
    return QImage(size, QImage::Format_RGB32);
}

bool allocate(Sink &sink, QSize size)
{
    *sink.picture = pictureOf(size, *sink.reuse);
    return !sink.picture->isNull();
}

// The planar sampler and the row mixing it shares with RowScaler live in LiveViewSampler.h.
using namespace LiveViewSampler;

// Each output pixel samples the source at its own centre, bilinear: the filter the
// renderer would use to draw the picture at this size, run once per picture instead.
// Rows come one at a time, so it can follow the decoder row by row.
class RowScaler
{
public:
    RowScaler(QSize from, QSize to)
        : m_from(from)
        , m_to(to)
        , m_mixed(size_t(from.width()))
    {
        taps(from.width(), to.width(), m_across, m_acrossWeight);
        taps(from.height(), to.height(), m_down, m_downWeight);
#ifdef __SSE2__
        // Per pair of output pixels, each weight in four 16-bit lanes.
        m_acrossLanes.resize(size_t(to.width() / 2) * 8);
        for (int x = 0; x + 1 < to.width(); x += 2) {
            for (int lane = 0; lane < 4; ++lane) {
                m_acrossLanes[size_t(x) * 4 + size_t(lane)] = quint16(m_acrossWeight[size_t(x)]);
                m_acrossLanes[size_t(x) * 4 + 4 + size_t(lane)]
                    = quint16(m_acrossWeight[size_t(x) + 1]);
            }
        }
#endif
    }

    // The source rows output row `y` is made of.
    int top(int y) const
    {
        return m_down[size_t(y)];
    }
    int bottom(int y) const
    {
        return std::min(m_down[size_t(y)] + 1, m_from.height() - 1);
    }

    void row(const uint *top, const uint *bottom, int y, uint *out)
    {
        mixRows(reinterpret_cast<const uchar *>(top), reinterpret_cast<const uchar *>(bottom),
                m_downWeight[size_t(y)], reinterpret_cast<uchar *>(m_mixed.data()),
                m_mixed.size() * 4);
        across(m_mixed.data(), out);
    }

private:
    // Two 8-bit channels at a time, as 0x00XX00XX; `w` of 256 is all `b`.
    static uint mix(uint a, uint b, uint w)
    {
        const uint rb
            = (((a & 0x00ff00ffu) * (256 - w) + (b & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
        const uint ag
            = (((a >> 8) & 0x00ff00ffu) * (256 - w) + ((b >> 8) & 0x00ff00ffu) * w) & 0xff00ff00u;
        return rb | ag;
    }

    void across(const uint *in, uint *out) const
    {
        int x = 0;
        const int last = m_from.width() - 1;
#ifdef __SSE2__
        if (last >= 1) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i whole = _mm_set1_epi16(256);
            for (; x + 1 < m_to.width(); x += 2) {
                // Each output pixel's two neighbours lie side by side in the source.
                const __m128i a
                    = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(in + m_across[size_t(x)]));
                const __m128i b = _mm_loadl_epi64(
                    reinterpret_cast<const __m128i *>(in + m_across[size_t(x) + 1]));
                const __m128i pairs = _mm_unpacklo_epi32(a, b); // a0 b0 a1 b1
                const __m128i left = _mm_unpacklo_epi8(pairs, zero);
                const __m128i right = _mm_unpackhi_epi8(pairs, zero);
                const __m128i w = _mm_loadu_si128(
                    reinterpret_cast<const __m128i *>(m_acrossLanes.data() + size_t(x) * 4));
                const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(left, _mm_sub_epi16(whole, w)),
                                                  _mm_mullo_epi16(right, w));
                const __m128i packed = _mm_packus_epi16(_mm_srli_epi16(sum, 8), zero);
                _mm_storel_epi64(reinterpret_cast<__m128i *>(out + x), packed);
            }
        }
#endif
        for (; x < m_to.width(); ++x) {
            const int first = m_across[size_t(x)];
            out[x] = mix(in[first], in[std::min(first + 1, last)], m_acrossWeight[size_t(x)]);
        }
    }

    QSize m_from;
    QSize m_to;
    std::vector<int> m_across;
    std::vector<uint> m_acrossWeight;
    std::vector<quint16> m_acrossLanes;
    std::vector<int> m_down;
    std::vector<uint> m_downWeight;
    std::vector<uint> m_mixed;
};

// The most rows one component gives per call for the pictures taken planar.
constexpr int MAX_PLANE_ROWS_PER_CALL = 32;

// Y at full resolution and Cb, Cr at one (4:4:4) or half (4:2:2, 4:2:0, 4:4:0) of it, in
// rows the buffers below can take; anything else (grey, CMYK, other samplings) is
// converted by the decoder.
bool planarFits(const jpeg_decompress_struct &info)
{
    if (info.num_components != 3 || info.jpeg_color_space != JCS_YCbCr || info.max_h_samp_factor > 2
        || info.max_v_samp_factor > 2)
        return false;
    const jpeg_component_info *c = info.comp_info;
    if (c[0].h_samp_factor != info.max_h_samp_factor
        || c[0].v_samp_factor != info.max_v_samp_factor)
        return false;
    for (int i = 0; i < 3; ++i) {
        if ((i > 0 && (c[i].h_samp_factor != 1 || c[i].v_samp_factor != 1))
            || c[i].v_samp_factor * SORVANE_DCT_V(c[i]) > MAX_PLANE_ROWS_PER_CALL
            || c[i].downsampled_width < 1 || c[i].downsampled_height < 1)
            return false;
    }
    return true;
}

// The planes of the worker that decodes and how it samples them, kept from picture to
// picture.
std::vector<uchar> &planeBuffer()
{
    thread_local std::vector<uchar> buffer;
    return buffer;
}
std::optional<PlanarScaler> &planarScaler()
{
    thread_local std::optional<PlanarScaler> scaler;
    return scaler;
}

// The drawn picture's luminance (0) and a row of marks (1) for the aids, kept per worker.
std::vector<uchar> &aidBuffer(int which)
{
    thread_local std::array<std::vector<uchar>, 2> buffers;
    return buffers[size_t(which)];
}

// `buffer` at `size` bytes (and 32 more, the SIMD passes' overrun); one huge picture
// does not keep its buffer for good.
void keepBounded(std::vector<uchar> &buffer, size_t size)
{
    if (buffer.capacity() > 4 * size && buffer.capacity() > (size_t(16) << 20))
        std::vector<uchar>().swap(buffer);
    buffer.resize(size + 32);
}

// `devicePixels` in pixels of a picture decoded at `decoded` and drawn at `drawn` into
// `area`: the same where the picture comes at the size it is shown, fewer where the
// renderer enlarges it (a picture is never decoded larger than it is).
int stripeOf(qreal devicePixels, QSize decoded, QSize drawn, QSizeF area, bool cover)
{
    qreal shown = drawn.width();
    if (!area.isEmpty() && !decoded.isEmpty()) {
        const qreal sx = area.width() / decoded.width();
        const qreal sy = area.height() / decoded.height();
        shown = decoded.width() * (cover ? std::max(sx, sy) : std::min(sx, sy));
    }
    const qreal perDevicePixel = shown > 0 ? drawn.width() / shown : 1;
    return std::max(1, int(std::lround(devicePixels * std::min<qreal>(1, perDevicePixel))));
}

// Runs the aids `request` asks for on `picture` and its luminance.
void runAids(QImage &picture, const uchar *luma, const LiveViewAids::Request &request, int stripe,
             int level, LiveViewAids::Result &found)
{
    const int w = picture.width();
    found = LiveViewAids::Result();
    found.pixels = quint32(w) * quint32(picture.height());
    std::vector<uchar> &rowMask = aidBuffer(1);
    keepBounded(rowMask, size_t(w));
    found.counts = LiveViewAids::run(luma, size_t(w), request, stripe, level, picture,
                                     rowMask.data(), found.bins.data());
    found.histogram = request.histogram;
    found.valid = true;
}

// Reads the whole picture as planes, then writes the drawn picture. Plain data only in
// this frame (see decodeInto).
bool decodePlanar(jpeg_decompress_struct &info, Sink &sink, QSize drawn, int level)
{
    std::array<Plane, 3> planes {};
    std::array<size_t, 3> offsets {};
    std::array<int, 3> rowsPerCall {};
    size_t total = 0;
    for (int c = 0; c < 3; ++c) {
        const jpeg_component_info &comp = info.comp_info[c];
        rowsPerCall[size_t(c)] = comp.v_samp_factor * SORVANE_DCT_V(comp);
        const size_t stride = size_t(comp.width_in_blocks) * size_t(SORVANE_DCT_H(comp));
        const size_t rows = size_t(info.total_iMCU_rows) * size_t(rowsPerCall[size_t(c)]);
        if (stride < comp.downsampled_width || rows < comp.downsampled_height)
            return false;
        offsets[size_t(c)] = total;
        planes[size_t(c)]
            = Plane {nullptr, stride, int(comp.downsampled_width), int(comp.downsampled_height)};
        total += stride * rows;
    }
    std::vector<uchar> &buffer = planeBuffer();
    // One huge picture does not keep its planes for good.
    if (buffer.capacity() > 4 * total && buffer.capacity() > (size_t(16) << 20))
        std::vector<uchar>().swap(buffer);
    buffer.resize(total + 16);
    for (size_t c = 0; c < 3; ++c)
        planes[c].data = buffer.data() + offsets[c];

    std::array<std::array<JSAMPROW, MAX_PLANE_ROWS_PER_CALL>, 3> pointers {};
    JSAMPARRAY arrays[3] = {pointers[0].data(), pointers[1].data(), pointers[2].data()};
    const auto linesPerCall = JDIMENSION(info.max_v_samp_factor * SORVANE_MIN_DCT_V(info));
    for (JDIMENSION row = 0; info.output_scanline < info.output_height; ++row) {
        if (row >= info.total_iMCU_rows || sink.cancelled->load())
            return false;
        for (size_t c = 0; c < 3; ++c) {
            for (int r = 0; r < rowsPerCall[c]; ++r) {
                pointers[c][size_t(r)] = buffer.data() + offsets[c]
                    + (size_t(row) * size_t(rowsPerCall[c]) + size_t(r)) * planes[c].stride;
            }
        }
        if (jpeg_read_raw_data(&info, arrays, linesPerCall) == 0)
            return false;
    }
    std::optional<PlanarScaler> &kept = planarScaler();
    const Size to {drawn.width(), drawn.height()};
    if (kept && kept->fits(planes, to))
        kept->moveTo(planes);
    else
        kept.emplace(planes, to);
    PlanarScaler &scaler = *kept;
    for (int y = 0; y < drawn.height(); ++y) {
        if ((y & 15) == 0 && sink.cancelled->load())
            return false;
        scaler.row(y, reinterpret_cast<uint *>(sink.picture->scanLine(y)), level,
                   sink.luma ? sink.luma + size_t(y) * size_t(drawn.width()) : nullptr);
    }
    sink.lumaWritten = sink.luma != nullptr;
    return true;
}

// Only plain data lives in this frame, so the error exit may jump out of it.
bool decodeInto(const uchar *data, unsigned long size, Sink &sink)
{
    jpeg_decompress_struct info {};
    JpegErrorJump error {};
    info.err = error.install();
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK
        || qint64(info.image_width) * info.image_height > sink.maxPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    info.out_color_space = JCS_EXT_BGRX;
#else
    info.out_color_space = JCS_EXT_XRGB;
#endif
    info.scale_num = unsigned(LiveViewJpeg::scaleEighths(
        QSize(int(info.image_width), int(info.image_height)), sink.area, sink.cover));
    info.scale_denom = 8;
    jpeg_calc_output_dimensions(&info);
    const QSize decoded(int(info.output_width), int(info.output_height));
    const QSize drawn = LiveViewJpeg::drawnSize(decoded, sink.area, sink.cover);
    // A picture drawn smaller is sampled from the decoder's planes: upsampling and
    // converting every pixel of the full size would cost about as much as decoding it.
    // That needs a shuffle to gather the samples; without one (plain C++ costs more than
    // the decoder's own SIMD conversion and a bilinear pass) the decoder converts.
    const int level = simdLevel();
    sink.level = level;
    const bool planar = drawn != decoded && planarFits(info) && level >= 2;
    info.raw_data_out = planar ? TRUE : FALSE;
    jpeg_start_decompress(&info);
    if (!allocate(sink, drawn)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (sink.aids && sink.aids->any()) {
        std::vector<uchar> &luma = aidBuffer(0);
        keepBounded(luma, size_t(drawn.width()) * size_t(drawn.height()));
        sink.luma = luma.data();
        sink.stripe = stripeOf(sink.aids->stripe, decoded, drawn, sink.area, sink.cover);
    }
    if (planar) {
        if (!decodePlanar(info, sink, drawn, level)) {
            jpeg_destroy_decompress(&info);
            return false;
        }
    } else if (drawn == decoded) {
        while (info.output_scanline < info.output_height) {
            // A decode no longer wanted ends within a few rows.
            if ((info.output_scanline & 15) == 0 && sink.cancelled->load()) {
                jpeg_destroy_decompress(&info);
                return false;
            }
            JSAMPROW row = sink.picture->scanLine(int(info.output_scanline));
            jpeg_read_scanlines(&info, &row, 1);
        }
    } else {
        // Scaled the rest of the way as the rows come, from a few rows that stay in the
        // cache, so that the full-size picture is never written out. A row is read one
        // row after the decoder wrote it: at once, its bytes may still be on their way.
        RowScaler &scaler = sink.scaler->emplace(decoded, drawn);
        std::vector<uint> &rows = *sink.rows;
        const size_t width = size_t(decoded.width());
        rows.resize(width * 4);
        const auto ring = [&rows, width](int r) {
            return rows.data() + size_t(r & 3) * width;
        };
        int y = 0;
        const auto emitUpTo = [&](int r) {
            for (; y < drawn.height() && scaler.bottom(y) <= r; ++y) {
                scaler.row(ring(scaler.top(y)), ring(scaler.bottom(y)), y,
                           reinterpret_cast<uint *>(sink.picture->scanLine(y)));
            }
        };
        while (info.output_scanline < info.output_height) {
            if ((info.output_scanline & 15) == 0 && sink.cancelled->load()) {
                jpeg_destroy_decompress(&info);
                return false;
            }
            const int r = int(info.output_scanline);
            JSAMPROW row = reinterpret_cast<JSAMPROW>(ring(r));
            jpeg_read_scanlines(&info, &row, 1);
            emitUpTo(r - 1);
        }
        emitUpTo(decoded.height() - 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QSize LiveViewJpeg::drawnSize(QSize full, QSizeF area, bool cover)
{
    if (full.isEmpty() || area.isEmpty())
        return full;
    const qreal sx = area.width() / full.width();
    const qreal sy = area.height() / full.height();
    const qreal scale = cover ? std::max(sx, sy) : std::min(sx, sy);
    if (scale >= 1)
        return full;
    return QSize(std::max(1, int(std::lround(full.width() * scale))),
                 std::max(1, int(std::lround(full.height() * scale))));
}

QImage LiveViewJpeg::scaled(const QImage &source, QSize size, QImage reuse)
{
    if (source.isNull() || size.isEmpty() || source.format() != QImage::Format_RGB32)
        return {};
    QImage out = pictureOf(size, reuse);
    if (out.isNull())
        return {};
    RowScaler scaler(source.size(), size);
    for (int y = 0; y < size.height(); ++y) {
        scaler.row(reinterpret_cast<const uint *>(source.constScanLine(scaler.top(y))),
                   reinterpret_cast<const uint *>(source.constScanLine(scaler.bottom(y))), y,
                   reinterpret_cast<uint *>(out.scanLine(y)));
    }
    return out;
}

int LiveViewJpeg::scaleEighths(QSize full, QSizeF area, bool cover)
{
    if (full.isEmpty() || area.isEmpty())
        return 8;
    const QSize drawn = drawnSize(full, area, cover);
    // Only halvings: libjpeg-turbo has fast reduced transforms for those, while other
    // eighths (5/8, say) cost more than the full-size decode.
    for (int eighths = 1; eighths < 8; eighths *= 2) {
        // libjpeg rounds the scaled size up.
        const qint64 w = (qint64(full.width()) * eighths + 7) / 8;
        const qint64 h = (qint64(full.height()) * eighths + 7) / 8;
        if (w >= drawn.width() && h >= drawn.height())
            return eighths;
    }
    return 8;
}

QImage LiveViewJpeg::decode(const QByteArray &jpeg, QSizeF area, bool cover, QImage reuse,
                            qint64 maxPixels, const std::atomic<bool> &cancelled)
{
    return decode(jpeg, area, cover, std::move(reuse), maxPixels, cancelled, {}, nullptr);
}

QImage LiveViewJpeg::decode(const QByteArray &jpeg, QSizeF area, bool cover, QImage reuse,
                            qint64 maxPixels, const std::atomic<bool> &cancelled,
                            const LiveViewAids::Request &aids, LiveViewAids::Result *found)
{
    if (found)
        *found = LiveViewAids::Result();
    if (jpeg.isEmpty())
        return {};
    QImage picture;
    std::optional<RowScaler> scaler;
    std::vector<uint> rows;
    Sink sink {&picture, &reuse, maxPixels, area, cover, &cancelled, &scaler, &rows};
    if (found)
        sink.aids = &aids;
    if (!decodeInto(reinterpret_cast<const uchar *>(jpeg.constData()),
                    static_cast<unsigned long>(jpeg.size()), sink)
        || cancelled.load())
        return {};
    if (sink.luma) {
        if (!sink.lumaWritten) {
            for (int y = 0; y < picture.height(); ++y) {
                LiveViewAids::lumaOfRgb(reinterpret_cast<const uint *>(picture.constScanLine(y)),
                                        picture.width(),
                                        sink.luma + size_t(y) * size_t(picture.width()));
            }
        }
        runAids(picture, sink.luma, aids, sink.stripe, sink.level, *found);
    }
    return picture;
}

void LiveViewJpeg::limitSimd(int level)
{
    simdLimit.store(level, std::memory_order_relaxed);
}
