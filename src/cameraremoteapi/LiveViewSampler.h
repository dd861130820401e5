#pragma once
// The live view decoder's planar sampler: samples the Y, Cb and Cr planes a JPEG decoder
// leaves at the size a picture is drawn and converts only the pixels drawn; plain C++,
// SSSE3, AVX2 and NEON, every one giving the same bytes. Free of Qt, so that it can be
// built for another processor on its own and checked there.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>
#ifdef __SSE2__
#include <immintrin.h>
#endif
#if defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#define SORVANE_NEON 1
#endif

namespace LiveViewSampler {

struct Size
{
    int w = 0;
    int h = 0;
    int width() const { return w; }
    int height() const { return h; }
    bool operator==(const Size &o) const { return w == o.w && h == o.h; }
};

// Where each of `to` output samples takes its value from `from` source samples, centre
// on centre: between source sample `first` and the next, `weight` (of 256) towards it.
inline void taps(int from, int to, std::vector<int> &first, std::vector<unsigned> &weight)
{
    first.resize(size_t(to));
    weight.resize(size_t(to));
    const double step = double(from) / to;
    for (int i = 0; i < to; ++i) {
        const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, double(from - 1));
        const int f = std::min(int(at), std::max(0, from - 2));
        first[size_t(i)] = f;
        weight[size_t(i)] = from > 1 ? unsigned(std::lround((at - f) * 256)) : 0;
    }
}

// `a` and `b` mixed byte by byte, `w` of 256 being all `b`.
inline void mixRows(const std::uint8_t *a, const std::uint8_t *b, unsigned w, std::uint8_t *out, size_t bytes)
{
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
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < bytes; ++i)
        out[i] = std::uint8_t((a[i] * (256 - w) + b[i] * w) >> 8);
}

#ifdef __SSE2__
// mixRows, 32 bytes at a time.
__attribute__((target("avx2"))) inline void mixRowsWide(const std::uint8_t *a, const std::uint8_t *b, unsigned w, std::uint8_t *out,
                                                 size_t bytes)
{
    size_t i = 0;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wa = _mm256_set1_epi16(short(256 - w));
    const __m256i wb = _mm256_set1_epi16(short(w));
    for (; i + 32 <= bytes; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(a + i));
        const __m256i z = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(b + i));
        const __m256i low = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(x, zero), wa),
                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(z, zero), wb)),
            8);
        const __m256i high = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(x, zero), wa),
                             _mm256_mullo_epi16(_mm256_unpackhi_epi8(z, zero), wb)),
            8);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), _mm256_packus_epi16(low, high));
    }
    for (; i < bytes; ++i)
        out[i] = std::uint8_t((a[i] * (256 - w) + b[i] * w) >> 8);
}
#endif

// One of the decoder's planes (Y, Cb or Cr), as it leaves them: not upsampled, not
// converted. At least 16 readable bytes follow the last row.
struct Plane
{
    const std::uint8_t *data;
    size_t stride;
    int width;
    int height;
};

// Fixed point shared by every path, so that they give the same bytes: products of
// 16-bit samples keep their high half, as the SIMD multiply does.
inline int highHalf(int a, int b)
{
    // Rounded down, as the multiply's high half is, also for negative products (C++17
    // leaves shifting those to the compiler).
    const int p = a * b;
    return p >= 0 ? p >> 16 : -((-p + 65535) >> 16);
}

// JFIF's YCbCr to RGB, weights in units of 1/16384; the offsets come out doubled and
// are rounded on the way down.
constexpr int CR_TO_R = 22970; // 1.40200
constexpr int CB_TO_G = 5638; // 0.34414
constexpr int CR_TO_G = 11700; // 0.71414
constexpr int CB_TO_B = 29032; // 1.77200

inline unsigned clampByte(int v)
{
    return unsigned(std::clamp(v, 0, 255));
}

inline unsigned rgbOf(int y, int cb, int cr)
{
    cb = (cb - 128) * 8;
    cr = (cr - 128) * 8;
    const int r = y + ((highHalf(cr, CR_TO_R) + 1) >> 1);
    const int g = y - ((highHalf(cb, CB_TO_G) + highHalf(cr, CR_TO_G) + 1) >> 1);
    const int b = y + ((highHalf(cb, CB_TO_B) + 1) >> 1);
    return 0xff000000u | clampByte(r) << 16 | clampByte(g) << 8 | clampByte(b);
}

#ifdef __SSE2__
// Eight samples, each from a pair of neighbours given as (first | next << 8).
inline __m128i lerp8(__m128i pairs, const std::uint16_t *towardsFirst, const std::uint16_t *towardsNext)
{
    const __m128i first = _mm_and_si128(pairs, _mm_set1_epi16(0xff));
    const __m128i next = _mm_srli_epi16(pairs, 8);
    const __m128i wa = _mm_loadu_si128(reinterpret_cast<const __m128i *>(towardsFirst));
    const __m128i wb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(towardsNext));
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(first, wa), _mm_mullo_epi16(next, wb)), 8);
}

inline std::uint16_t pairAt(const std::uint8_t *row, int at)
{
    return std::uint16_t(row[at] | row[at + 1] << 8);
}

inline __m128i gather8(const std::uint8_t *row, const int *first)
{
    return _mm_setr_epi16(short(pairAt(row, first[0])), short(pairAt(row, first[1])),
                          short(pairAt(row, first[2])), short(pairAt(row, first[3])),
                          short(pairAt(row, first[4])), short(pairAt(row, first[5])),
                          short(pairAt(row, first[6])), short(pairAt(row, first[7])));
}

// Eight pixels from their Y, Cb and Cr (16-bit lanes), written as 32-bit RGB.
inline void store8(__m128i y, __m128i cb, __m128i cr, unsigned *out)
{
    const __m128i half = _mm_set1_epi16(128);
    const __m128i one = _mm_set1_epi16(1);
    cb = _mm_slli_epi16(_mm_sub_epi16(cb, half), 3);
    cr = _mm_slli_epi16(_mm_sub_epi16(cr, half), 3);
    const auto rounded = [&one](__m128i doubled) {
        return _mm_srai_epi16(_mm_add_epi16(doubled, one), 1);
    };
    const __m128i r = _mm_add_epi16(y, rounded(_mm_mulhi_epi16(cr, _mm_set1_epi16(CR_TO_R))));
    const __m128i g
        = _mm_sub_epi16(y,
                        rounded(_mm_add_epi16(_mm_mulhi_epi16(cb, _mm_set1_epi16(CB_TO_G)),
                                              _mm_mulhi_epi16(cr, _mm_set1_epi16(CR_TO_G)))));
    const __m128i b = _mm_add_epi16(y, rounded(_mm_mulhi_epi16(cb, _mm_set1_epi16(CB_TO_B))));
    const __m128i r8 = _mm_packus_epi16(r, r);
    const __m128i g8 = _mm_packus_epi16(g, g);
    const __m128i b8 = _mm_packus_epi16(b, b);
    const __m128i bg = _mm_unpacklo_epi8(b8, g8);
    const __m128i ra = _mm_unpacklo_epi8(r8, _mm_set1_epi8(char(0xff)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4), _mm_unpackhi_epi16(bg, ra));
}
// Sixteen samples from their pairs, as lerp8.
__attribute__((target("avx2"))) inline __m256i lerp16(__m256i pairs, const std::uint16_t *towardsFirst,
                                                      const std::uint16_t *towardsNext)
{
    const __m256i first = _mm256_and_si256(pairs, _mm256_set1_epi16(0xff));
    const __m256i next = _mm256_srli_epi16(pairs, 8);
    const __m256i wa = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(towardsFirst));
    const __m256i wb = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(towardsNext));
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(first, wa), _mm256_mullo_epi16(next, wb)), 8);
}

__attribute__((target("avx2"))) inline __m256i rounded16(__m256i doubled)
{
    return _mm256_srai_epi16(_mm256_add_epi16(doubled, _mm256_set1_epi16(1)), 1);
}

// Sixteen pixels, as store8.
__attribute__((target("avx2"))) inline void store16(__m256i y, __m256i cb, __m256i cr, unsigned *out)
{
    const __m256i half = _mm256_set1_epi16(128);
    cb = _mm256_slli_epi16(_mm256_sub_epi16(cb, half), 3);
    cr = _mm256_slli_epi16(_mm256_sub_epi16(cr, half), 3);
    const __m256i r
        = _mm256_add_epi16(y, rounded16(_mm256_mulhi_epi16(cr, _mm256_set1_epi16(CR_TO_R))));
    const __m256i g = _mm256_sub_epi16(
        y,
        rounded16(_mm256_add_epi16(_mm256_mulhi_epi16(cb, _mm256_set1_epi16(CB_TO_G)),
                                   _mm256_mulhi_epi16(cr, _mm256_set1_epi16(CR_TO_G)))));
    const __m256i b
        = _mm256_add_epi16(y, rounded16(_mm256_mulhi_epi16(cb, _mm256_set1_epi16(CB_TO_B))));
    // Within each 128-bit half, as store8 does; the halves are put in order at the end.
    const __m256i bg = _mm256_unpacklo_epi8(_mm256_packus_epi16(b, b), _mm256_packus_epi16(g, g));
    const __m256i ra
        = _mm256_unpacklo_epi8(_mm256_packus_epi16(r, r), _mm256_set1_epi8(char(0xff)));
    const __m256i low = _mm256_unpacklo_epi16(bg, ra);
    const __m256i high = _mm256_unpackhi_epi16(bg, ra);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out),
                        _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 8),
                        _mm256_permute2x128_si256(low, high, 0x31));
}
#endif

// Samples the three planes straight at the drawn size (bilinear, centre on centre, the
// chroma planes at their own resolution) and converts there: the decoder neither
// upsamples nor converts the full-size picture first.
class PlanarScaler
{
public:
    PlanarScaler(const std::array<Plane, 3> &planes, Size to)
        : m_planes(planes)
        , m_to(to)
    {
        for (size_t c = 0; c < 3; ++c) {
            Axis &a = m_across[c];
            std::vector<unsigned> weight;
            taps(planes[c].width, to.width(), a.first, weight);
            a.towardsFirst.resize(weight.size());
            a.towardsNext.resize(weight.size());
            for (size_t x = 0; x < weight.size(); ++x) {
                a.towardsFirst[x] = std::uint16_t(256 - weight[x]);
                a.towardsNext[x] = std::uint16_t(weight[x]);
            }
            taps(planes[c].height, to.height(), m_downFirst[c], m_downWeight[c]);
            m_mixed[c].resize(size_t(planes[c].width) + 16);
#if defined(__SSE2__) || defined(SORVANE_NEON)
            // Eight neighbouring output samples mostly lie within 16 source bytes: one
            // shuffle gathers their pairs.
            const int groups = to.width() / 8;
            a.shuffle.resize(size_t(groups) * 16);
            a.base.resize(size_t(groups));
            for (int g = 0; g < groups; ++g) {
                const int base = a.first[size_t(g) * 8];
                const bool fits = a.first[size_t(g) * 8 + 7] + 1 - base <= 15;
                a.base[size_t(g)] = fits ? base : -1;
                for (int i = 0; fits && i < 8; ++i) {
                    const int at = a.first[size_t(g) * 8 + size_t(i)] - base;
                    a.shuffle[size_t(g) * 16 + size_t(i) * 2] = std::uint8_t(at);
                    a.shuffle[size_t(g) * 16 + size_t(i) * 2 + 1] = std::uint8_t(at + 1);
                }
            }
#endif
        }
    }

    // Same sizes as the last picture: the taps are kept, only the data moves.
    bool fits(const std::array<Plane, 3> &planes, Size to) const
    {
        for (size_t c = 0; c < 3; ++c) {
            if (planes[c].width != m_planes[c].width || planes[c].height != m_planes[c].height
                || planes[c].stride != m_planes[c].stride)
                return false;
        }
        return to == m_to;
    }
    void moveTo(const std::array<Plane, 3> &planes)
    {
        m_planes = planes;
    }

    // `level` (see LiveViewJpeg::limitSimd): 2 the shuffle (SSSE3, or NEON's table
    // lookup), 3 AVX2, below 2 plain C++. With `luma`, the row's Y samples go there too.
    void row(int y, unsigned *out, int level, std::uint8_t *luma)
    {
#ifdef __SSE2__
        if (level >= 3)
            return rowWide(y, out, luma);
#endif
        std::array<const std::uint8_t *, 3> rows;
        for (size_t c = 0; c < 3; ++c)
            rows[c] = sourceRow(c, y, mixRows);
        int x = 0;
        // Below 2 (tests): the plain loop alone.
        if (level >= 2) {
#if defined(__SSE2__)
            x = acrossShuffled(rows, out, 0, luma);
#elif defined(SORVANE_NEON)
            x = acrossNeon(rows, out, 0, luma);
#endif
        }
        for (; x < m_to.width(); ++x) {
            const int l = sample(rows, 0, x);
            if (luma)
                luma[x] = std::uint8_t(l);
            out[x] = rgbOf(l, sample(rows, 1, x), sample(rows, 2, x));
        }
    }

private:
    struct Axis
    {
        std::vector<int> first;
        std::vector<std::uint16_t> towardsFirst;
        std::vector<std::uint16_t> towardsNext;
        std::vector<int> base;
        std::vector<std::uint8_t> shuffle;
    };

    // Plane `c`'s row for output row `y`: one of its own, or two mixed by `mix`.
    template<typename Mix> const std::uint8_t *sourceRow(size_t c, int y, Mix mix)
    {
        const Plane &p = m_planes[c];
        const std::uint8_t *top = p.data + size_t(m_downFirst[c][size_t(y)]) * p.stride;
        const unsigned w = m_downWeight[c][size_t(y)];
        if (w == 0)
            return top;
        mix(top, top + p.stride, w, m_mixed[c].data(), size_t(p.width));
        return m_mixed[c].data();
    }

    int sample(const std::array<const std::uint8_t *, 3> &rows, size_t c, int x) const
    {
        const Axis &a = m_across[c];
        const int f = a.first[size_t(x)];
        return (rows[c][f] * a.towardsFirst[size_t(x)] + rows[c][f + 1] * a.towardsNext[size_t(x)])
            >> 8;
    }

#ifdef __SSE2__
    // One channel's pointers, taken out of the vectors so that the stores in between do
    // not make the compiler load them again.
    struct Lane
    {
        const std::uint8_t *row;
        const int *first;
        const int *base; // per eight samples: where their 16 source bytes begin, or -1
        const std::uint8_t *shuffle;
        const std::uint16_t *towardsFirst;
        const std::uint16_t *towardsNext;
    };

    Lane lane(const std::array<const std::uint8_t *, 3> &rows, size_t c) const
    {
        const Axis &a = m_across[c];
        return Lane {rows[c],          a.first.data(),        a.base.data(),
                     a.shuffle.data(), a.towardsFirst.data(), a.towardsNext.data()};
    }

    static __m128i gathered(const Lane &l, int x)
    {
        return lerp8(gather8(l.row, l.first + x), l.towardsFirst + x, l.towardsNext + x);
    }

    __attribute__((target("ssse3"))) static __m128i shuffled(const Lane &l, int x)
    {
        const int base = l.base[x / 8];
        if (base < 0)
            return gathered(l, x);
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i *>(l.row + base));
        const __m128i pick = _mm_loadu_si128(reinterpret_cast<const __m128i *>(l.shuffle + x * 2));
        return lerp8(_mm_shuffle_epi8(source, pick), l.towardsFirst + x, l.towardsNext + x);
    }

    __attribute__((target("ssse3"))) int acrossShuffled(const std::array<const std::uint8_t *, 3> &rows,
                                                        unsigned *out, int x, std::uint8_t *luma) const
    {
        const Lane y = lane(rows, 0), cb = lane(rows, 1), cr = lane(rows, 2);
        const int width = m_to.width();
        for (; x + 8 <= width; x += 8) {
            const __m128i l = shuffled(y, x);
            if (luma)
                _mm_storel_epi64(reinterpret_cast<__m128i *>(luma + x), _mm_packus_epi16(l, l));
            store8(l, shuffled(cb, x), shuffled(cr, x), out + x);
        }
        return x;
    }

    // Two groups of eight at once, each shuffled within its own half.
    __attribute__((target("avx2"))) static __m256i widened(const Lane &l, int x)
    {
        const int base = l.base[x / 8];
        const int next = l.base[x / 8 + 1];
        if (base < 0 || next < 0)
            return _mm256_set_m128i(shuffled(l, x + 8), shuffled(l, x));
        const __m256i source = _mm256_inserti128_si256(
            _mm256_castsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(l.row + base))),
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(l.row + next)), 1);
        const __m256i pick
            = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(l.shuffle + x * 2));
        return lerp16(_mm256_shuffle_epi8(source, pick), l.towardsFirst + x, l.towardsNext + x);
    }

    // The whole row in AVX2 code, its plain tail included: going back and forth between
    // AVX2 and SSE code costs more than the wider registers save.
    __attribute__((target("avx2"))) void rowWide(int y, unsigned *out, std::uint8_t *luma)
    {
        std::array<const std::uint8_t *, 3> rows;
        for (size_t c = 0; c < 3; ++c)
            rows[c] = sourceRow(c, y, mixRowsWide);
        const Lane ly = lane(rows, 0), lcb = lane(rows, 1), lcr = lane(rows, 2);
        const int width = m_to.width();
        int x = 0;
        for (; x + 16 <= width; x += 16) {
            const __m256i l = widened(ly, x);
            if (luma) {
                // Packed within each half: the two low quarters hold the sixteen bytes.
                const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(l, l), 0x08);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(luma + x),
                                 _mm256_castsi256_si128(bytes));
            }
            store16(l, widened(lcb, x), widened(lcr, x), out + x);
        }
        for (; x < width; ++x) {
            const int l = sample(rows, 0, x);
            if (luma)
                luma[x] = std::uint8_t(l);
            out[x] = rgbOf(l, sample(rows, 1, x), sample(rows, 2, x));
        }
    }
#endif

#ifdef SORVANE_NEON
    // The shuffle's counterpart: a table lookup (vqtbl1q) gathers eight pairs from the 16
    // source bytes at `base`; the arithmetic is the SSE2 code's, lane for lane.
    struct NeonLane
    {
        const std::uint8_t *row;
        const int *first;
        const int *base;
        const std::uint8_t *shuffle;
        const std::uint16_t *towardsFirst;
        const std::uint16_t *towardsNext;
    };

    NeonLane neonLane(const std::array<const std::uint8_t *, 3> &rows, size_t c) const
    {
        const Axis &a = m_across[c];
        return NeonLane {rows[c],          a.first.data(),        a.base.data(),
                         a.shuffle.data(), a.towardsFirst.data(), a.towardsNext.data()};
    }

    static uint16x8_t neonShuffled(const NeonLane &l, int x)
    {
        const int base = l.base[x / 8];
        uint16x8_t pairs;
        if (base < 0) {
            std::uint16_t gathered[8];
            for (int i = 0; i < 8; ++i) {
                const int f = l.first[x + i];
                gathered[i] = std::uint16_t(l.row[f] | l.row[f + 1] << 8);
            }
            pairs = vld1q_u16(gathered);
        } else {
            pairs = vreinterpretq_u16_u8(
                vqtbl1q_u8(vld1q_u8(l.row + base), vld1q_u8(l.shuffle + x * 2)));
        }
        const uint16x8_t first = vandq_u16(pairs, vdupq_n_u16(0xff));
        const uint16x8_t next = vshrq_n_u16(pairs, 8);
        return vshrq_n_u16(vmlaq_u16(vmulq_u16(first, vld1q_u16(l.towardsFirst + x)), next,
                                     vld1q_u16(l.towardsNext + x)),
                           8);
    }

    // The high half of each product, as SSE2's signed multiply keeps it.
    static int16x8_t neonHighHalf(int16x8_t a, int k)
    {
        const int16x4_t w = vdup_n_s16(std::int16_t(k));
        return vcombine_s16(vshrn_n_s32(vmull_s16(vget_low_s16(a), w), 16),
                            vshrn_n_s32(vmull_s16(vget_high_s16(a), w), 16));
    }

    static void neonStore8(uint16x8_t ySamples, uint16x8_t cbSamples, uint16x8_t crSamples,
                           unsigned *out)
    {
        const int16x8_t y = vreinterpretq_s16_u16(ySamples);
        const int16x8_t half = vdupq_n_s16(128);
        const int16x8_t cb = vshlq_n_s16(vsubq_s16(vreinterpretq_s16_u16(cbSamples), half), 3);
        const int16x8_t cr = vshlq_n_s16(vsubq_s16(vreinterpretq_s16_u16(crSamples), half), 3);
        const auto rounded = [](int16x8_t doubled) {
            return vshrq_n_s16(vaddq_s16(doubled, vdupq_n_s16(1)), 1);
        };
        const int16x8_t r = vaddq_s16(y, rounded(neonHighHalf(cr, CR_TO_R)));
        const int16x8_t g = vsubq_s16(
            y, rounded(vaddq_s16(neonHighHalf(cb, CB_TO_G), neonHighHalf(cr, CR_TO_G))));
        const int16x8_t b = vaddq_s16(y, rounded(neonHighHalf(cb, CB_TO_B)));
        uint8x8x4_t bgra;
        bgra.val[0] = vqmovun_s16(b);
        bgra.val[1] = vqmovun_s16(g);
        bgra.val[2] = vqmovun_s16(r);
        bgra.val[3] = vdup_n_u8(0xff);
        vst4_u8(reinterpret_cast<std::uint8_t *>(out), bgra);
    }

    int acrossNeon(const std::array<const std::uint8_t *, 3> &rows, unsigned *out, int x,
                   std::uint8_t *luma) const
    {
        const NeonLane y = neonLane(rows, 0), cb = neonLane(rows, 1), cr = neonLane(rows, 2);
        const int width = m_to.width();
        for (; x + 8 <= width; x += 8) {
            const uint16x8_t l = neonShuffled(y, x);
            if (luma)
                vst1_u8(luma + x, vmovn_u16(l));
            neonStore8(l, neonShuffled(cb, x), neonShuffled(cr, x), out + x);
        }
        return x;
    }
#endif

    std::array<Plane, 3> m_planes;
    Size m_to;
    std::array<Axis, 3> m_across;
    std::array<std::vector<int>, 3> m_downFirst;
    std::array<std::vector<unsigned>, 3> m_downWeight;
    std::array<std::vector<std::uint8_t>, 3> m_mixed;
};

} // namespace LiveViewSampler
