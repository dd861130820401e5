#include "LiveViewJpeg.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <optional>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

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
};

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
        const uint w = m_downWeight[size_t(y)];
        const auto *a = reinterpret_cast<const uchar *>(top);
        const auto *b = reinterpret_cast<const uchar *>(bottom);
        auto *mixed = reinterpret_cast<uchar *>(m_mixed.data());
        const size_t bytes = m_mixed.size() * 4;
        size_t i = 0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        const __m128i wa = _mm_set1_epi16(short(256 - w));
        const __m128i wb = _mm_set1_epi16(short(w));
        for (; i + 16 <= bytes; i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
            const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
            const __m128i low
                = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), wa),
                                               _mm_mullo_epi16(_mm_unpacklo_epi8(z, zero), wb)),
                                 8);
            const __m128i high
                = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), wa),
                                               _mm_mullo_epi16(_mm_unpackhi_epi8(z, zero), wb)),
                                 8);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(mixed + i), _mm_packus_epi16(low, high));
        }
#endif
        for (; i < bytes; ++i)
            mixed[i] = uchar((a[i] * (256 - w) + b[i] * w) >> 8);
        across(m_mixed.data(), out);
    }

private:
    static void taps(int from, int to, std::vector<int> &first, std::vector<uint> &weight)
    {
        first.resize(size_t(to));
        weight.resize(size_t(to));
        const double step = double(from) / to;
        for (int i = 0; i < to; ++i) {
            const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, double(from - 1));
            const int f = std::min(int(at), std::max(0, from - 2));
            first[size_t(i)] = f;
            weight[size_t(i)] = from > 1 ? uint(std::lround((at - f) * 256)) : 0;
        }
    }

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

// Only plain data lives in this frame, so the error exit may jump out of it.
bool decodeInto(const uchar *data, unsigned long size, Sink &sink)
{
    jpeg_decompress_struct info {};
    ErrorManager error {};
    info.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<ErrorManager *>(common->err)->jump, 1);
    };
    // Warnings (a damaged picture that still decodes) are not written anywhere.
    error.pub.output_message = [](j_common_ptr) {
    };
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
    jpeg_start_decompress(&info);
    const QSize decoded(int(info.output_width), int(info.output_height));
    const QSize drawn = LiveViewJpeg::drawnSize(decoded, sink.area, sink.cover);
    if (!allocate(sink, drawn)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (drawn == decoded) {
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
    if (jpeg.isEmpty())
        return {};
    QImage picture;
    std::optional<RowScaler> scaler;
    std::vector<uint> rows;
    Sink sink {&picture, &reuse, maxPixels, area, cover, &cancelled, &scaler, &rows};
    if (!decodeInto(reinterpret_cast<const uchar *>(jpeg.constData()),
                    static_cast<unsigned long>(jpeg.size()), sink)
        || cancelled.load())
        return {};
    return picture;
}
