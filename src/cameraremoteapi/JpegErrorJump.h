#pragma once
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

// libjpeg's error handler for decoding outside input: a fatal error jumps back to the
// caller's setjmp(jump) instead of ending the process, and warnings (a damaged picture
// that still decodes) are written nowhere. Only plain data may live in the frame that
// calls setjmp.
struct JpegErrorJump
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;

    jpeg_error_mgr *install()
    {
        jpeg_std_error(&pub);
        pub.error_exit = [](j_common_ptr common) {
            std::longjmp(reinterpret_cast<JpegErrorJump *>(common->err)->jump, 1);
        };
        pub.output_message = [](j_common_ptr) {
        };
        return &pub;
    }
};
