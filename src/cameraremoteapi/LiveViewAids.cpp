#include "LiveViewAids.h"

#include <algorithm>
#include <cstring>
#include <vector>
#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace LiveViewAids {

namespace {

// Eight tables: neighbouring samples of one value (a flat part of the picture) would
// otherwise wait on each other's increment.
using Tables = std::array<std::array<quint32, 256>, 8>;

void countRow(const uchar *row, int width, Tables &tables)
{
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        quint64 eight;
        std::memcpy(&eight, row + x, sizeof eight);
        for (size_t i = 0; i < 8; ++i)
            ++tables[i][(eight >> (8 * i)) & 0xff];
    }
    for (; x < width; ++x)
        ++tables[0][row[x]];
}

void addTables(const Tables &tables, quint32 *bins)
{
    for (size_t v = 0; v < 256; ++v) {
        quint32 sum = 0;
        for (const auto &table : tables)
            sum += table[v];
        bins[v] += sum;
    }
}

inline uchar markOf(int value, int right, int below, bool clipping, bool peaking)
{
    uchar m = 0;
    if (clipping) {
        m |= value >= HIGHLIGHT_LEVEL ? HIGHLIGHT : 0;
        m |= value <= SHADOW_LEVEL ? SHADOW : 0;
    }
    if (peaking && std::max(std::abs(right - value), std::abs(below - value)) >= PEAKING_LEVEL)
        m |= EDGE;
    return m;
}

// From `x` to the end of the row, one sample at a time. The counts are summed in locals:
// added to `counts` at every sample, each would wait on the store before.
inline void markTail(const uchar *row, const uchar *below, int x, int width, bool clipping,
                     bool peaking, uchar *out, Counts &counts)
{
    quint32 highlights = 0;
    quint32 shadows = 0;
    quint32 edges = 0;
    for (; x < width; ++x) {
        const int right = x + 1 < width ? row[x + 1] : row[x];
        const uchar m = markOf(row[x], right, below[x], clipping, peaking);
        out[x] = m;
        highlights += (m & HIGHLIGHT) != 0;
        shadows += (m & SHADOW) != 0;
        edges += (m & EDGE) != 0;
    }
    counts.highlights += highlights;
    counts.shadows += shadows;
    counts.edges += edges;
}

#ifdef __SSE2__
inline __m128i absDiff(__m128i a, __m128i b)
{
    return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
}

// Sixteen samples at `x`; `row[x + 16]` must exist (the right neighbour of the last).
inline __m128i mark16(const uchar *row, const uchar *below, int x, bool clipping, bool peaking)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x));
    __m128i m = _mm_setzero_si128();
    if (clipping) {
        const __m128i high = _mm_set1_epi8(char(HIGHLIGHT_LEVEL));
        const __m128i low = _mm_set1_epi8(char(SHADOW_LEVEL));
        m = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, high), v), _mm_set1_epi8(HIGHLIGHT));
        m = _mm_or_si128(m, _mm_and_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, low), v),
                                          _mm_set1_epi8(SHADOW)));
    }
    if (peaking) {
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x + 1));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(below + x));
        const __m128i step = _mm_max_epu8(absDiff(v, r), absDiff(v, b));
        const __m128i level = _mm_set1_epi8(char(PEAKING_LEVEL));
        m = _mm_or_si128(m, _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(step, level), step),
                                          _mm_set1_epi8(EDGE)));
    }
    return m;
}

void markRowSse2(const uchar *row, const uchar *below, int width, bool clipping, bool peaking,
                 uchar *out, Counts &counts)
{
    quint32 highlights = 0;
    quint32 shadows = 0;
    quint32 edges = 0;
    int x = 0;
    for (; x + 17 <= width; x += 16) {
        const __m128i m = mark16(row, below, x, clipping, peaking);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), m);
        highlights += uint(__builtin_popcount(uint(_mm_movemask_epi8(_mm_slli_epi16(m, 7)))));
        shadows += uint(__builtin_popcount(uint(_mm_movemask_epi8(_mm_slli_epi16(m, 6)))));
        edges += uint(__builtin_popcount(uint(_mm_movemask_epi8(_mm_slli_epi16(m, 5)))));
    }
    counts.highlights += highlights;
    counts.shadows += shadows;
    counts.edges += edges;
    markTail(row, below, x, width, clipping, peaking, out, counts);
}

__attribute__((target("avx2"))) inline __m256i absDiff32(__m256i a, __m256i b)
{
    return _mm256_or_si256(_mm256_subs_epu8(a, b), _mm256_subs_epu8(b, a));
}

// The whole row in AVX2 code, its tail included (see the decoder's wide row).
__attribute__((target("avx2,popcnt"))) void markRowAvx2(const uchar *row, const uchar *below,
                                                        int width, bool clipping, bool peaking,
                                                        uchar *out, Counts &counts)
{
    quint32 highlights = 0;
    quint32 shadows = 0;
    quint32 edges = 0;
    int x = 0;
    for (; x + 33 <= width; x += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + x));
        __m256i m = _mm256_setzero_si256();
        if (clipping) {
            const __m256i high = _mm256_set1_epi8(char(HIGHLIGHT_LEVEL));
            const __m256i low = _mm256_set1_epi8(char(SHADOW_LEVEL));
            m = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(v, high), v),
                                 _mm256_set1_epi8(HIGHLIGHT));
            m = _mm256_or_si256(m, _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(v, low), v),
                                                    _mm256_set1_epi8(SHADOW)));
        }
        if (peaking) {
            const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + x + 1));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(below + x));
            const __m256i step = _mm256_max_epu8(absDiff32(v, r), absDiff32(v, b));
            const __m256i level = _mm256_set1_epi8(char(PEAKING_LEVEL));
            m = _mm256_or_si256(m,
                                _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(step, level), step),
                                                 _mm256_set1_epi8(EDGE)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + x), m);
        highlights += uint(_mm_popcnt_u32(uint(_mm256_movemask_epi8(_mm256_slli_epi16(m, 7)))));
        shadows += uint(_mm_popcnt_u32(uint(_mm256_movemask_epi8(_mm256_slli_epi16(m, 6)))));
        edges += uint(_mm_popcnt_u32(uint(_mm256_movemask_epi8(_mm256_slli_epi16(m, 5)))));
    }
    counts.highlights += highlights;
    counts.shadows += shadows;
    counts.edges += edges;
    markTail(row, below, x, width, clipping, peaking, out, counts);
}
#endif

// Row `y` of `height` rows `stride` apart, marked into `out`.
void markRow(const uchar *luma, size_t stride, int y, int width, int height, bool clipping,
             bool peaking, uchar *out, int level, Counts &counts)
{
#ifndef __SSE2__
    Q_UNUSED(level);
#endif
    const uchar *row = luma + size_t(y) * stride;
    // The last row has no lower neighbour: it is its own.
    const uchar *below = y + 1 < height ? row + stride : row;
#ifdef __SSE2__
    if (level >= 3)
        return markRowAvx2(row, below, width, clipping, peaking, out, counts);
    if (level >= 1)
        return markRowSse2(row, below, width, clipping, peaking, out, counts);
#endif
    markTail(row, below, 0, width, clipping, peaking, out, counts);
}

inline uint blend(uint p, uint c)
{
    const auto mix = [c](uint v) {
        return (v * (256 - STRIPE_ALPHA) + c * STRIPE_ALPHA) >> 8;
    };
    return 0xff000000u | mix((p >> 16) & 0xff) << 16 | mix((p >> 8) & 0xff) << 8 | mix(p & 0xff);
}

// Whether stripe `k` (of `x + y` or `x - y`, kept positive) is white: (k / stripe) & 1 for
// every k a picture of `width` x `height` has, worked out without a division per pixel.
void stripePattern(int width, int height, int stripe, std::vector<uchar> &pattern)
{
    pattern.resize(size_t(width) + size_t(height));
    int run = 0;
    uchar white = 0;
    for (uchar &p : pattern) {
        p = white;
        if (++run == stripe) {
            run = 0;
            white = white ? 0 : 255;
        }
    }
}

#ifdef __SSE2__
// Four pixels at `x` as paintAt draws them, the blend in 16-bit lanes (at most
// 255 * 115 + 255 * 141, which fits).
inline void paint4(uint *out, const uchar *m, const uchar *rising, const uchar *falling, int x)
{
    const __m128i zero = _mm_setzero_si128();
    const auto spread = [](const uchar *bytes) { // four bytes, each to all of its lane
        int four;
        std::memcpy(&four, bytes, sizeof four);
        const __m128i v = _mm_cvtsi32_si128(four);
        return _mm_unpacklo_epi16(_mm_unpacklo_epi8(v, v), _mm_unpacklo_epi8(v, v));
    };
    const __m128i marks = spread(m + x);
    const auto has = [&marks](int bit) {
        const __m128i b = _mm_set1_epi8(char(bit));
        return _mm_cmpeq_epi8(_mm_and_si128(marks, b), b);
    };
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(out + x));
    const __m128i keep = _mm_set1_epi16(short(256 - STRIPE_ALPHA));
    const __m128i over = _mm_set1_epi16(short(255 * STRIPE_ALPHA));
    const __m128i pLow = _mm_unpacklo_epi8(p, zero);
    const __m128i pHigh = _mm_unpackhi_epi8(p, zero);
    const auto blend4 = [&](const uchar *stripes) {
        const __m128i c = spread(stripes + x);
        // White is 255 in every byte: 255 * STRIPE_ALPHA in its 16-bit lanes.
        const auto mix = [&](__m128i v, __m128i white) {
            return _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(v, keep), _mm_and_si128(white, over)), 8);
        };
        const __m128i low = mix(pLow, _mm_unpacklo_epi8(c, c));
        const __m128i high = mix(pHigh, _mm_unpackhi_epi8(c, c));
        return _mm_or_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(int(0xff000000u)));
    };
    const auto choose = [](__m128i where, __m128i a, __m128i b) {
        return _mm_or_si128(_mm_and_si128(where, a), _mm_andnot_si128(where, b));
    };
    __m128i r = p;
    const __m128i shadows = has(SHADOW);
    if (_mm_movemask_epi8(shadows))
        r = choose(shadows, blend4(falling), r);
    const __m128i highlights = has(HIGHLIGHT);
    if (_mm_movemask_epi8(highlights))
        r = choose(highlights, blend4(rising), r);
    r = choose(has(EDGE), _mm_set1_epi32(int(PEAKING_COLOR)), r);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), r);
}
#endif

// Row `y` of `height` rows of `width` pixels: the marks `m` drawn into `out`.
void paintRow(uint *out, const uchar *m, int y, int width, int height, const uchar *pattern,
              bool quarterTurn)
{
    // Rising to the right on the screen: x + y constant, or x - y once turned a quarter.
    const uchar *rising = pattern + (quarterTurn ? height - 1 - y : y);
    const uchar *falling = pattern + (quarterTurn ? y : height - 1 - y);
    const auto paintAt = [&](int x) {
        const uchar k = m[x];
        if (k & EDGE)
            out[x] = PEAKING_COLOR;
        else if (k & HIGHLIGHT)
            out[x] = blend(out[x], rising[x]);
        else
            out[x] = blend(out[x], falling[x]);
    };
    int x = 0;
#ifdef __SSE2__
    // Most of a picture is unmarked: sixteen pixels at a time, only the marked ones drawn,
    // edges one by one, four pixels at a time where any is clipped (a bright area).
    for (; x + 16 <= width; x += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m + x));
        const __m128i zero = _mm_setzero_si128();
        uint marked = ~uint(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, zero))) & 0xffffu;
        const uint clipped = ~uint(_mm_movemask_epi8(_mm_cmpeq_epi8(
                                 _mm_and_si128(chunk, _mm_set1_epi8(HIGHLIGHT | SHADOW)), zero)))
            & 0xffffu;
        if (clipped == 0) {
            for (; marked; marked &= marked - 1)
                paintAt(x + __builtin_ctz(marked));
            continue;
        }
        for (int i = 0; i < 16; i += 4) {
            if (clipped >> i & 0xf) {
                paint4(out, m, rising, falling, x + i);
                continue;
            }
            for (uint group = marked >> i & 0xf; group; group &= group - 1)
                paintAt(x + i + __builtin_ctz(group));
        }
    }
#endif
    for (; x < width; ++x) {
        if (m[x])
            paintAt(x);
    }
}

} // namespace

void histogram(const uchar *luma, size_t stride, int width, int height, quint32 *bins)
{
    Tables tables {};
    for (int y = 0; y < height; ++y)
        countRow(luma + size_t(y) * stride, width, tables);
    addTables(tables, bins);
}

Counts marks(const uchar *luma, size_t stride, int width, int height, bool clipping,
             bool peaking, uchar *mask, size_t maskStride, int level)
{
    Counts counts;
    for (int y = 0; y < height; ++y) {
        markRow(luma, stride, y, width, height, clipping, peaking, mask + size_t(y) * maskStride,
                level, counts);
    }
    return counts;
}

void paint(QImage &picture, const uchar *mask, size_t maskStride, int stripe, bool quarterTurn)
{
    std::vector<uchar> pattern;
    stripePattern(picture.width(), picture.height(), std::max(1, stripe), pattern);
    for (int y = 0; y < picture.height(); ++y) {
        paintRow(reinterpret_cast<uint *>(picture.scanLine(y)), mask + size_t(y) * maskStride, y,
                 picture.width(), picture.height(), pattern.data(), quarterTurn);
    }
}

Counts run(const uchar *luma, size_t stride, const Request &request, int stripe, int level,
           QImage &picture, uchar *rowMask, quint32 *bins)
{
    const int width = picture.width();
    const int height = picture.height();
    Counts counts;
    Tables tables {};
    // Kept per worker, like the decoder's buffers (a row and a column of bytes).
    thread_local std::vector<uchar> pattern;
    if (request.marks())
        stripePattern(width, height, std::max(1, stripe), pattern);
    // Row by row, so that each row of luminance is read from the cache by every aid, and
    // its marks are drawn while they are still there.
    for (int y = 0; y < height; ++y) {
        if (request.histogram && y % HISTOGRAM_ROW_STEP == 0)
            countRow(luma + size_t(y) * stride, width, tables);
        if (request.marks()) {
            const quint32 before = counts.highlights + counts.shadows + counts.edges;
            markRow(luma, stride, y, width, height, request.clipping, request.peaking, rowMask,
                    level, counts);
            // A row without marks (most of them) is not read again.
            if (counts.highlights + counts.shadows + counts.edges != before) {
                paintRow(reinterpret_cast<uint *>(picture.scanLine(y)), rowMask, y, width,
                         height, pattern.data(), request.quarterTurn);
            }
        }
    }
    if (request.histogram)
        addTables(tables, bins);
    return counts;
}

void lumaOfRgb(const uint *rgb, int width, uchar *luma)
{
    for (int x = 0; x < width; ++x) {
        const uint p = rgb[x];
        luma[x] = uchar((((p >> 16) & 0xff) * 77 + ((p >> 8) & 0xff) * 150 + (p & 0xff) * 29 + 128)
                        >> 8);
    }
}

} // namespace LiveViewAids
