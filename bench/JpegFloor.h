/*
 * Decodes one whole JPEG from memory in a single call, at a size chosen in eighths, and turns
 * libjpeg's fatal errors into a false return by jumping out of the library.
 */
#pragma once
// libjpeg-turbo's own API, nothing around it: BGRX rows into one buffer kept across calls.
// The floor every live view decode is measured against.
#include <QByteArray>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace jpegfloor {

struct ErrorManager
{
    // First member, so the err pointer libjpeg hands back can be cast to the whole ErrorManager to
    // reach jump.
    jpeg_error_mgr pub;
    jmp_buf jump;
};

inline bool decode(const QByteArray &jpeg, int scaleNum, std::vector<unsigned char> &pixels)
{
    jpeg_decompress_struct info {};
    ErrorManager error {};
    info.err = jpeg_std_error(&error.pub);
    // error_exit must not return to libjpeg, and the default one ends the process.
    error.pub.error_exit = [](j_common_ptr c) {
        std::longjmp(reinterpret_cast<ErrorManager *>(c->err)->jump, 1);
    };
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRX;
    // With 8 the picture keeps its size; with 4, 640 x 480 becomes 320 x 240.
    info.scale_num = static_cast<unsigned>(scaleNum);
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    const size_t stride = size_t(info.output_width) * 4;
    pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace jpegfloor
