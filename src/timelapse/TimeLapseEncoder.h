#pragma once
#include <QIODevice>
#include <QSize>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// Encodes the pictures of a series into an H.264 movie in an MP4 file: the format every
// phone's gallery plays and shares. The movie takes the first picture's size (within
// MAX_SIZE, even sides, as the codec wants) and every other picture is scaled to it; a
// picture that is no JPEG or does not decode is skipped and counted. Blocking: it runs
// on a worker, and `cancelled` is looked at before every picture.
namespace TimeLapseEncoder {
// A 4K frame is the most a phone's player is sure to take.
inline constexpr QSize MAX_SIZE{3840, 2160};
inline constexpr int MIN_RATE = 1;
inline constexpr int MAX_RATE = 60;

enum class Outcome { Done, Cancelled, NoPictures, NoEncoder, WriteFailed, BadRate };

struct Result
{
    Outcome outcome = Outcome::NoPictures;
    int frames = 0;  // pictures in the movie
    int skipped = 0; // pictures that were no JPEG or did not decode
    QSize size;
};

// Writes the movie of `pictures` (file paths, in order) at `rate` pictures a second into
// `out`, which must be open for writing and seekable. `progress(done, total)` is called
// after each picture, from the calling thread.
Result encode(const QStringList &pictures, int rate, QIODevice &out,
              const std::atomic<bool> &cancelled,
              const std::function<void(int, int)> &progress = {});

// The encoder alone, over pictures already decoded to the movie's size (32-bit RGB): the
// floor that the whole path is measured against.
Result encodeDecoded(const QList<QImage> &frames, int rate, QIODevice &out);
} // namespace TimeLapseEncoder
