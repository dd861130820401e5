#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <atomic>
#include <optional>

// The one way a JPEG that came from outside (live view frames, the postview) is decoded.
// Before any pixel is decoded, the picture's header and a count of its scans must stay
// within a set of limits: what a picture costs grows with its pixels times its scans
// (every progressive scan walks the whole picture, also one that carries no data), and a
// picture of several scans keeps all of its coefficients until the last one. Within them
// the picture goes to LiveViewJpeg, at the size it is drawn.
namespace CameraJpeg {

struct Limits
{
    int maxSide;
    qint64 maxPixels;
    int maxScans;
    // The coefficients a picture of several scans keeps whole while it is read.
    qint64 maxBufferedBytes;
};

// Far above any live view frame (a few hundred thousand pixels, about ten scans).
inline constexpr Limits LIVE_VIEW {65535, 4096LL * 4096, 100, qint64(64) << 20};
// A postview is 2 megapixels, or the camera's full size; one baseline scan, or about ten.
inline constexpr Limits POSTVIEW {8192, 8192LL * 8192, 100, qint64(96) << 20};

// Start-of-scan markers, counting stopped once past `stopAt`. Inside entropy-coded data a
// 0xFF byte is always followed by 0x00 or a restart marker, so this counts every scan
// (and at worst a few more).
int scanCount(const QByteArray &jpeg, int stopAt);

// The picture's full size when `jpeg` is a JPEG within `limits`; nullopt when it is not
// one, or is beyond any of them. Reads the header only.
std::optional<QSize> check(const QByteArray &jpeg, const Limits &limits);

// `jpeg` decoded into `area` (device pixels; fitted, or covering it with `cover`; empty:
// full size), 32-bit RGB, into `reuse` when it fits and is not shared (see LiveViewJpeg).
// Null when check() refuses it, it is corrupt, or `cancelled` is raised midway.
QImage decode(const QByteArray &jpeg, const Limits &limits, QSizeF area, bool cover, QImage reuse,
              const std::atomic<bool> &cancelled);
// Full size, never cancelled.
QImage decode(const QByteArray &jpeg, const Limits &limits);

} // namespace CameraJpeg
