/*
 * Decides whether a JPEG is cheap enough to decode and only then passes it on. check() goes from
 * the cheapest test to the dearest: the opening marker bytes, a scan count over the raw bytes,
 * then the header as libjpeg reads it. Both full decode() overloads run check() first and return a
 * null picture when it refuses. Nothing is kept between calls.
 */
#include "CameraJpeg.h"
#include "JpegErrorJump.h"
#include "LiveViewDisplay.h"
#include "LiveViewJpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

static_assert(CameraJpeg::LIVE_VIEW.maxPixels == LiveViewDisplay::MAX_PICTURE_PIXELS
                  && CameraJpeg::LIVE_VIEW.maxScans == LiveViewDisplay::MAX_JPEG_SCANS,
              "the live view display states the limits its pictures are decoded with");

namespace {

qint64 roundedUp(qint64 value, qint64 step)
{
    // Rounds up to a multiple: 5 blocks with a step of 2 become 6. A step of 0 would divide by
    // zero, so the value then comes back unchanged.
    return step > 0 ? (value + step - 1) / step * step : value;
}

// Only plain data lives in this frame, so the error exit may jump out of it.
bool readHeader(const QByteArray &jpeg, const CameraJpeg::Limits &limits, QSize *size)
{
    jpeg_decompress_struct info {};
    JpegErrorJump error {};
    info.err = error.install();
    // A libjpeg error lands here a second time with a non-zero result. `info` was zeroed at its
    // declaration, so destroying it is valid even if its creation is what failed.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const uchar *>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    bool within = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    const qint64 width = info.image_width;
    const qint64 height = info.image_height;
    // Both sides can pass while the product fails: 5000 x 4000 is 20,000,000 pixels, above the
    // 16,777,216 of LIVE_VIEW.
    within = within && width > 0 && height > 0 && width <= limits.maxSide
        && height <= limits.maxSide && width * height <= limits.maxPixels;
    if (within && jpeg_has_multiple_scans(&info)) {
        // As the decoder sizes its whole-picture coefficient arrays: 64 two-byte
        // coefficients a block, rows and columns rounded up to whole sampling units.
        qint64 bytes = 0;
        for (int c = 0; c < info.num_components; ++c) {
            const jpeg_component_info &comp = info.comp_info[c];
            bytes += roundedUp(comp.width_in_blocks, comp.h_samp_factor)
                * roundedUp(comp.height_in_blocks, comp.v_samp_factor) * qint64(DCTSIZE2)
                * qint64(sizeof(JCOEF));
        }
        // A 4096 x 4096 picture without chroma subsampling has 3 x 512 x 512 blocks of 128 bytes,
        // 96 MiB: too much for LIVE_VIEW, just within POSTVIEW.
        within = bytes <= limits.maxBufferedBytes;
    }
    jpeg_destroy_decompress(&info);
    if (within)
        *size = QSize(int(width), int(height));
    return within;
}

} // namespace

int CameraJpeg::scanCount(const QByteArray &jpeg, int stopAt)
{
    int scans = 0;
    const char *p = jpeg.constData();
    const char *end = p + jpeg.size();
    while (scans < stopAt
           && (p = static_cast<const char *>(std::memchr(p, 0xFF, size_t(end - p)))) != nullptr
           && end - p >= 2) {
        scans += uchar(p[1]) == 0xDA;
        // One byte on, not two: in FF FF DA the second FF belongs to the marker.
        ++p;
    }
    return scans;
}

std::optional<QSize> CameraJpeg::check(const QByteArray &jpeg, const Limits &limits)
{
    if (jpeg.size() < 4 || uchar(jpeg[0]) != 0xFF || uchar(jpeg[1]) != 0xD8
        || uchar(jpeg[2]) != 0xFF)
        return std::nullopt;
    // Counting up to one past the limit is enough to see it exceeded, without walking the rest of
    // the data.
    if (scanCount(jpeg, limits.maxScans + 1) > limits.maxScans)
        return std::nullopt;
    QSize size;
    if (!readHeader(jpeg, limits, &size))
        return std::nullopt;
    return size;
}

QImage CameraJpeg::decode(const QByteArray &jpeg, const Limits &limits, QSizeF area, bool cover,
                          QImage reuse, const std::atomic<bool> &cancelled)
{
    if (!check(jpeg, limits))
        return {};
    return LiveViewJpeg::decode(jpeg, area, cover, std::move(reuse), limits.maxPixels, cancelled);
}

QImage CameraJpeg::decode(const QByteArray &jpeg, const Limits &limits, QSizeF area, bool cover,
                          QImage reuse, const std::atomic<bool> &cancelled,
                          const LiveViewAids::Request &aids, LiveViewAids::Result *found)
{
    // Cleared before the check, so a refused picture cannot leave the previous picture's findings
    // with the caller.
    if (found)
        *found = LiveViewAids::Result();
    if (!check(jpeg, limits))
        return {};
    return LiveViewJpeg::decode(jpeg, area, cover, std::move(reuse), limits.maxPixels, cancelled,
                                aids, found);
}

QImage CameraJpeg::decode(const QByteArray &jpeg, const Limits &limits)
{
    const std::atomic<bool> never {false};
    return decode(jpeg, limits, QSizeF(), false, QImage(), never);
}
