// The live view's own decoder and planar sampler: any bytes as a JPEG, after the checks
// every caller makes first (CameraJpeg::check), decoded by LiveViewJpeg::decode into an
// area, fitted or covering, at a SIMD level, into a buffer it may reuse, all taken from
// the first five input bytes:
//   byte 0: bits 0-1 the SIMD level, bit 2 cover, bits 3-4 the buffer given to reuse
//           (none, one of the output size, one of the output size that is shared, one of
//           another size), bit 5 the postview's limits instead of the live view's
//   bytes 1-2, 3-4: the area's width and height in device pixels (0: full size)
// What is checked: the picture has the size the decoder promises (the drawn size of the
// DCT-scaled picture), 32-bit RGB; a reusable buffer is written into, a shared one is not
// touched; SSSE3 and AVX2 give the same bytes.
#include "FuzzSupport.h"
#include "cameraremoteapi/CameraJpeg.h"
#include "cameraremoteapi/LiveViewJpeg.h"

#include <QImage>
#include <cstring>

namespace {

bool hasAvx2()
{
#ifdef __SSE2__
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("ssse3");
#else
    return false;
#endif
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUp(false);
    if (size < 5)
        return 0;
    const int level = data[0] & 3;
    const bool cover = (data[0] & 4) != 0;
    const int reuseKind = (data[0] >> 3) & 3;
    const CameraJpeg::Limits &limits
        = (data[0] & 32) != 0 ? CameraJpeg::POSTVIEW : CameraJpeg::LIVE_VIEW;
    const QSizeF area((data[1] << 8) | data[2], (data[3] << 8) | data[4]);
    const QByteArray jpeg = fuzz::bytes(data + 5, size - 5);

    const std::optional<QSize> full = CameraJpeg::check(jpeg, limits);
    if (!full)
        return 0;
    const int eighths = LiveViewJpeg::scaleEighths(*full, area, cover);
    FUZZ_CHECK(eighths == 1 || eighths == 2 || eighths == 4 || eighths == 8);
    // libjpeg rounds the scaled size up.
    const QSize scaled((full->width() * eighths + 7) / 8, (full->height() * eighths + 7) / 8);
    const QSize expected = LiveViewJpeg::drawnSize(scaled, area, cover);
    FUZZ_CHECK(expected.width() <= scaled.width() && expected.height() <= scaled.height());

    QImage reuse;
    QImage holder; // keeps `reuse` shared
    if (reuseKind == 1 || reuseKind == 2) {
        reuse = QImage(expected, QImage::Format_RGB32);
        if (!reuse.isNull())
            reuse.fill(0xff123456u);
    } else if (reuseKind == 3) {
        reuse = QImage(expected.width() + 1, expected.height(), QImage::Format_RGB32);
    }
    if (reuseKind == 2)
        holder = reuse;
    const uchar *reuseBits = reuse.isNull() ? nullptr : reuse.constBits();

    const std::atomic<bool> never {false};
    LiveViewJpeg::limitSimd(level);
    const QImage picture
        = LiveViewJpeg::decode(jpeg, area, cover, std::move(reuse), limits.maxPixels, never);
    if (!picture.isNull()) {
        FUZZ_CHECK(picture.size() == expected);
        FUZZ_CHECK(picture.format() == QImage::Format_RGB32);
        if (reuseKind == 1 && reuseBits)
            FUZZ_CHECK(picture.constBits() == reuseBits);
    }
    if (reuseKind == 2 && !holder.isNull()) {
        FUZZ_CHECK(holder.constBits() == reuseBits && picture.constBits() != reuseBits);
        FUZZ_CHECK(holder.pixel(0, 0) == 0xff123456u);
    }
    // The planar pass gives the same bytes with either shuffle.
    if (level >= 2 && hasAvx2()) {
        LiveViewJpeg::limitSimd(level == 2 ? 3 : 2);
        const QImage other
            = LiveViewJpeg::decode(jpeg, area, cover, QImage(), limits.maxPixels, never);
        FUZZ_CHECK(other.isNull() == picture.isNull());
        if (!other.isNull()) {
            FUZZ_CHECK(other.size() == picture.size());
            for (int y = 0; y < picture.height(); ++y) {
                FUZZ_CHECK(std::memcmp(picture.constScanLine(y), other.constScanLine(y),
                                       size_t(picture.width()) * 4)
                           == 0);
            }
        }
    }
    return 0;
}
