// The planar sampler's SIMD paths against its plain loop: random Y, Cb and Cr planes of
// every sampling the decoder takes planar, drawn at sizes around the 8- and 16-sample
// steps and with steps too wide for one shuffle; every level must give the plain loop's
// bytes, colour and luminance alike. Plain C++ without Qt, so that the same program is
// built for 64-bit ARM (NEON) and run there under emulation.
#include "cameraremoteapi/LiveViewSampler.h"

#include <cstdio>
#include <random>
#include <vector>

using namespace LiveViewSampler;

namespace {

struct Case
{
    int width, height; // luma plane
    int hSub, vSub; // chroma subsampling
    int toWidth, toHeight;
};

bool avx2()
{
#ifdef __SSE2__
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

int run(const Case &c, std::mt19937 &random)
{
    const int cw = (c.width + c.hSub - 1) / c.hSub;
    const int ch = (c.height + c.vSub - 1) / c.vSub;
    const int dims[3][2] = {{c.width, c.height}, {cw, ch}, {cw, ch}};
    std::vector<std::vector<std::uint8_t>> bytes(3);
    std::array<Plane, 3> planes {};
    for (size_t p = 0; p < 3; ++p) {
        const size_t stride = size_t(dims[p][0]) + 5;
        // Smooth with jumps: neighbours differ a little, now and then a lot.
        bytes[p].resize(stride * size_t(dims[p][1]) + 16);
        int v = int(random() % 256);
        for (auto &b : bytes[p]) {
            v = random() % 17 == 0 ? int(random() % 256) : std::clamp(v + int(random() % 9) - 4, 0, 255);
            b = std::uint8_t(v);
        }
        planes[p] = Plane {bytes[p].data(), stride, dims[p][0], dims[p][1]};
    }
    std::vector<int> levels {0, 2};
    if (avx2())
        levels.push_back(3);
    const Size to {c.toWidth, c.toHeight};
    std::vector<std::vector<unsigned>> pictures;
    std::vector<std::vector<std::uint8_t>> lumas;
    for (int level : levels) {
        PlanarScaler scaler(planes, to);
        std::vector<unsigned> picture(size_t(to.w) * size_t(to.h) + 16, 0xdeadbeef);
        std::vector<std::uint8_t> luma(size_t(to.w) * size_t(to.h) + 16, 0xee);
        for (int y = 0; y < to.h; ++y)
            scaler.row(y, picture.data() + size_t(y) * size_t(to.w), level,
                       luma.data() + size_t(y) * size_t(to.w));
        pictures.push_back(picture);
        lumas.push_back(luma);
    }
    int failures = 0;
    for (size_t i = 1; i < levels.size(); ++i) {
        for (size_t at = 0; at < pictures[0].size(); ++at) {
            if (pictures[i][at] != pictures[0][at] || lumas[i][at] != lumas[0][at]) {
                std::printf("FAIL %dx%d (%d:%d) to %dx%d, level %d: pixel %zu is %08x/%02x, "
                            "plain %08x/%02x\n",
                            c.width, c.height, c.hSub, c.vSub, c.toWidth, c.toHeight, levels[i],
                            at, pictures[i][at], lumas[i][at], pictures[0][at], lumas[0][at]);
                ++failures;
                break;
            }
        }
    }
    return failures;
}

} // namespace

int main()
{
    const Case cases[] = {
        {640, 480, 2, 2, 360, 270}, {640, 480, 2, 2, 480, 360}, {640, 480, 2, 1, 320, 240},
        {640, 480, 1, 1, 333, 250}, {640, 480, 1, 2, 100, 75},  {64, 48, 2, 2, 17, 13},
        {37, 23, 2, 2, 31, 19},     {1000, 20, 2, 2, 60, 8},    {16, 16, 2, 2, 15, 15},
        {9, 9, 1, 1, 8, 8},
    };
    std::mt19937 random(27);
    int failures = 0;
    for (const Case &c : cases)
        failures += run(c, random);
    std::printf("%s: %zu cases, %d failed\n", failures ? "FAIL" : "PASS",
                sizeof(cases) / sizeof(cases[0]), failures);
    return failures ? 1 : 0;
}
