// The live view's decode of one picture against the floor: libjpeg-turbo decoding the
// same JPEG straight into one reused 32-bit buffer, at full size and at half size (what
// a display that draws the picture at 320 x 240 or less decodes). The portrait case
// (decoded at full size, scaled to 360 x 270) is shown against the full-size floor.
#include "CameraSimulator.h"
#include "cameraremoteapi/LiveViewDisplay.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace {

const QByteArray &frameJpeg()
{
    static const QByteArray jpeg
        = camsim::CameraSimulator::makeFrameJpeg(7, 0, QSize(640, 480), 70);
    return jpeg;
}

struct ErrorManager
{
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// libjpeg-turbo's own API, nothing around it: BGRX rows into one buffer kept across calls.
bool floorDecode(const QByteArray &jpeg, int scaleNum, std::vector<unsigned char> &pixels)
{
    jpeg_decompress_struct info {};
    ErrorManager error {};
    info.err = jpeg_std_error(&error.pub);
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

void BM_JpegFloor(benchmark::State &state)
{
    const QByteArray &jpeg = frameJpeg();
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        if (!floorDecode(jpeg, int(state.range(0)), pixels))
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_JpegFloor)->ArgName("scale_num")->Arg(8)->Arg(4);

// What the display runs on its worker for a layer, full size.
void BM_LiveViewDecode(benchmark::State &state)
{
    const QByteArray &jpeg = frameJpeg();
    const std::atomic<bool> cancelled {false};
    for (auto _ : state) {
        const QImage picture = LiveViewDisplay::decodeJpeg(jpeg, cancelled);
        if (picture.isNull())
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_LiveViewDecode);

// As the display decodes for a portrait `display`, into the picture it
// decoded last time; the picture comes out at `drawn`.
void decodeForDisplay(benchmark::State &state, QSizeF display, QSize drawn)
{
    const QByteArray &jpeg = frameJpeg();
    const std::atomic<bool> cancelled {false};
    QImage picture;
    for (auto _ : state) {
        picture = LiveViewDisplay::decodeJpeg(jpeg, display, false, std::move(picture), cancelled);
        if (picture.size() != drawn)
            state.SkipWithError("not at the drawn size");
        benchmark::DoNotOptimize(picture.constBits());
    }
}

// 320 x 480: the picture drawn 320 x 240, decoded at 1/2.
void BM_LiveViewDecodeDrawn(benchmark::State &state)
{
    decodeForDisplay(state, QSizeF(320, 480), QSize(320, 240));
}
BENCHMARK(BM_LiveViewDecodeDrawn);

// 360 x 640: decoded at full size, scaled as the rows come to the 360 x 270 it is drawn at.
void BM_LiveViewDecodePortrait(benchmark::State &state)
{
    decodeForDisplay(state, QSizeF(360, 640), QSize(360, 270));
}
BENCHMARK(BM_LiveViewDecodePortrait);

} // namespace

int main(int argc, char **argv)
{
    // Image format plug-ins are found through the application.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
