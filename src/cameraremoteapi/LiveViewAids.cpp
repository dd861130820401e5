#include "LiveViewAids.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace LiveViewAids {

void histogram(const uchar *luma, size_t stride, int width, int height, quint32 *bins)
{
    // Four tables: neighbouring samples of one value would otherwise wait on each
    // other's increment.
    std::array<std::array<quint32, 256>, 4> tables {};
    for (int y = 0; y < height; ++y) {
        const uchar *row = luma + size_t(y) * stride;
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            ++tables[0][row[x]];
            ++tables[1][row[x + 1]];
            ++tables[2][row[x + 2]];
            ++tables[3][row[x + 3]];
        }
        for (; x < width; ++x)
            ++tables[0][row[x]];
    }
    for (size_t v = 0; v < 256; ++v)
        bins[v] += tables[0][v] + tables[1][v] + tables[2][v] + tables[3][v];
}

namespace {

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

void count(uchar m, Counts &counts)
{
    counts.highlights += (m & HIGHLIGHT) != 0;
    counts.shadows += (m & SHADOW) != 0;
    counts.edges += (m & EDGE) != 0;
}

// From `x` to the end of the row, one sample at a time.
void markTail(const uchar *row, const uchar *below, int x, int width, bool clipping,
              bool peaking, uchar *out, Counts &counts)
{
    for (; x < width; ++x) {
        const int right = x + 1 < width ? row[x + 1] : row[x];
        const uchar m = markOf(row[x], right, below[x], clipping, peaking);
        out[x] = m;
        count(m, counts);
    }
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

inline void count16(__m128i m, Counts &counts)
{
    counts.highlights += uint(__builtin_popcount(uint(_mm_movemask_epi8(_mm_slli_epi16(m, 7)))));
    counts.shadows += uint(__builtin_popcount(uint(_mm_movemask_epi8(_mm_slli_epi16(m, 6)))));
    counts.edges += uint(__builtin_popcount(uint(_mm_movemask_epi8(_mm_slli_epi16(m, 5)))));
}

void markRowSse2(const uchar *row, const uchar *below, int width, bool clipping, bool peaking,
                 uchar *out, Counts &counts)
{
    int x = 0;
    for (; x + 17 <= width; x += 16) {
        const __m128i m = mark16(row, below, x, clipping, peaking);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), m);
        count16(m, counts);
    }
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
        counts.highlights += uint(_mm_popcnt_u32(uint(_mm256_movemask_epi8(_mm256_slli_epi16(m, 7)))));
        counts.shadows += uint(_mm_popcnt_u32(uint(_mm256_movemask_epi8(_mm256_slli_epi16(m, 6)))));
        counts.edges += uint(_mm_popcnt_u32(uint(_mm256_movemask_epi8(_mm256_slli_epi16(m, 5)))));
    }
    for (; x < width; ++x) {
        const int right = x + 1 < width ? row[x + 1] : row[x];
        const uchar m = markOf(row[x], right, below[x], clipping, peaking);
        out[x] = m;
        count(m, counts);
    }
}
#endif

} // namespace

Counts marks(const uchar *luma, size_t stride, int width, int height, bool clipping,
             bool peaking, uchar *mask, size_t maskStride, int level)
{
    Counts counts;
#ifndef __SSE2__
    Q_UNUSED(level);
#endif
    for (int y = 0; y < height; ++y) {
        const uchar *row = luma + size_t(y) * stride;
        // The last row has no lower neighbour: it is its own.
        const uchar *below = y + 1 < height ? row + stride : row;
        uchar *out = mask + size_t(y) * maskStride;
#ifdef __SSE2__
        if (level >= 3) {
            markRowAvx2(row, below, width, clipping, peaking, out, counts);
            continue;
        }
        if (level >= 1) {
            markRowSse2(row, below, width, clipping, peaking, out, counts);
            continue;
        }
#endif
        markTail(row, below, 0, width, clipping, peaking, out, counts);
    }
    return counts;
}

void paint(QImage &picture, const uchar *mask, size_t maskStride, int stripe, bool quarterTurn)
{
    const int width = picture.width();
    const int height = picture.height();
    stripe = std::max(1, stripe);
    const auto blend = [](uint p, uint c) {
        const auto mix = [c](uint v) {
            return (v * (256 - STRIPE_ALPHA) + c * STRIPE_ALPHA) >> 8;
        };
        return 0xff000000u | mix((p >> 16) & 0xff) << 16 | mix((p >> 8) & 0xff) << 8
            | mix(p & 0xff);
    };
    for (int y = 0; y < height; ++y) {
        const uchar *m = mask + size_t(y) * maskStride;
        uint *out = reinterpret_cast<uint *>(picture.scanLine(y));
        // Rising to the right on the screen: x + y constant, or x - y once turned a
        // quarter; kept positive so that the division floors.
        const int rising = quarterTurn ? height - 1 - y : y;
        const int falling = quarterTurn ? y : height - 1 - y;
        int x = 0;
        while (x < width) {
#ifdef __SSE2__
            // Most of a picture is unmarked: skip it sixteen pixels at a time.
            if (x + 16 <= width) {
                const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m + x));
                if (_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_setzero_si128())) == 0xffff) {
                    x += 16;
                    continue;
                }
            }
#endif
            const int end = std::min(width, x + 16);
            for (; x < end; ++x) {
                const uchar k = m[x];
                if (k == 0)
                    continue;
                if (k & EDGE) {
                    out[x] = PEAKING_COLOR;
                } else if (k & HIGHLIGHT) {
                    out[x] = blend(out[x], ((x + rising) / stripe) & 1 ? 255 : 0);
                } else {
                    out[x] = blend(out[x], ((x + falling) / stripe) & 1 ? 255 : 0);
                }
            }
        }
    }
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
