#include "LiveViewJpeg.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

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
};

bool allocate(Sink &sink, int width, int height)
{
    if (sink.reuse->isDetached() && sink.reuse->size() == QSize(width, height)
        && sink.reuse->format() == QImage::Format_RGB32)
        *sink.picture = std::move(*sink.reuse);
    else
        *sink.picture = QImage(width, height, QImage::Format_RGB32);
    return !sink.picture->isNull();
}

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
    if (!allocate(sink, int(info.output_width), int(info.output_height))) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        // A decode no longer wanted ends within a few rows.
        if ((info.output_scanline & 15) == 0 && sink.cancelled->load()) {
            jpeg_destroy_decompress(&info);
            return false;
        }
        JSAMPROW row = sink.picture->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

int LiveViewJpeg::scaleEighths(QSize full, QSizeF area, bool cover)
{
    if (full.isEmpty() || area.isEmpty())
        return 8;
    const qreal sx = area.width() / full.width();
    const qreal sy = area.height() / full.height();
    const qreal scale = cover ? std::max(sx, sy) : std::min(sx, sy);
    // A hair below the drawn size still counts as covering it (rounding of the layout).
    const QSize atLeast(int(std::ceil(full.width() * scale - 0.01)),
                        int(std::ceil(full.height() * scale - 0.01)));
    // Only halvings: libjpeg-turbo has fast reduced transforms for those, while other
    // eighths (5/8, say) cost more than the full-size decode.
    for (int eighths = 1; eighths < 8; eighths *= 2) {
        // libjpeg rounds the scaled size up.
        const qint64 w = (qint64(full.width()) * eighths + 7) / 8;
        const qint64 h = (qint64(full.height()) * eighths + 7) / 8;
        if (w >= atLeast.width() && h >= atLeast.height())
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
    Sink sink {&picture, &reuse, maxPixels, area, cover, &cancelled};
    if (!decodeInto(reinterpret_cast<const uchar *>(jpeg.constData()),
                    static_cast<unsigned long>(jpeg.size()), sink)
        || cancelled.load())
        return {};
    return picture;
}
