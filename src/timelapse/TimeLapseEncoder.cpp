/*
 * Encodes pictures as H.264 into an MP4 on a QIODevice, one frame per picture at a fixed rate.
 * encode() reads the files, takes the movie's size from the first usable picture and passes each
 * usable one to a Movie while a second thread decodes the next; encodeDecoded() feeds images
 * already in memory straight to a Movie. A Movie needs open(), then add() for each picture, then
 * finish(). Failures come back as an Outcome, and whatever reached the device by then is left for
 * the caller to discard.
 */
#include "TimeLapseEncoder.h"

#include "TimeLapseStore.h"
#include "cameraremoteapi/CameraJpeg.h"

#include <QFile>
#include <QImage>
#include <QThreadPool>
#include <future>
#include <memory>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace TimeLapseEncoder {
namespace {
constexpr int IO_BUFFER_BYTES = 64 * 1024;
// The picture as QImage keeps it in memory: B, G, R, unused on a little-endian machine.
constexpr AVPixelFormat RGB32_FORMAT
    = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_0RGB;

int writePacket(void *opaque, uint8_t *buffer, int size)
{
    auto *device = static_cast<QIODevice *>(opaque);
    // FFmpeg expects the byte count or a negative error. A short write counts as an error, which
    // the I/O context keeps in the field that finish() checks.
    return device->write(reinterpret_cast<const char *>(buffer), size) == size ? size
                                                                             : AVERROR(EIO);
}

int64_t seekOutput(void *opaque, int64_t offset, int whence)
{
    auto *device = static_cast<QIODevice *>(opaque);
    // A size query must not move the position, so it is answered before the seek cases.
    if (whence & AVSEEK_SIZE)
        return device->size();
    qint64 position = offset;
    // Turns the three origins into an absolute position: at byte 500 of 1000, an offset of -100
    // gives 400 with SEEK_CUR and 900 with SEEK_END. The MP4 muxer goes back to fill in sizes, so
    // the device has to be seekable.
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: break;
    case SEEK_CUR: position += device->pos(); break;
    case SEEK_END: position += device->size(); break;
    default: return AVERROR(EINVAL);
    }
    return position >= 0 && device->seek(position) ? position : AVERROR(EIO);
}

// One movie being written: the muxer over `out`, the encoder and the scaler.
class Movie
{
public:
    // The free calls accept null pointers, so a Movie can be destroyed wherever open() stopped.
    ~Movie()
    {
        avcodec_free_context(&m_codec);
        sws_freeContext(m_scaler);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        if (m_io) {
            // The I/O context does not free its buffer, and FFmpeg may have replaced the one given
            // in open(), so it is freed through the context's own pointer.
            av_freep(&m_io->buffer);
            avio_context_free(&m_io);
        }
        avformat_free_context(m_format);
    }

    Outcome open(QSize size, int rate, QIODevice &out)
    {
        // Prefers libx264 and falls back to whichever H.264 encoder the library offers.
        const AVCodec *encoder = avcodec_find_encoder_by_name("libx264");
        if (!encoder)
            encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!encoder)
            return Outcome::NoEncoder;
        if (avformat_alloc_output_context2(&m_format, nullptr, "mp4", nullptr) < 0 || !m_format)
            return Outcome::NoEncoder;
        m_stream = avformat_new_stream(m_format, nullptr);
        m_codec = avcodec_alloc_context3(encoder);
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        if (!m_stream || !m_codec || !m_frame || !m_packet)
            return Outcome::WriteFailed;

        m_codec->width = size.width();
        m_codec->height = size.height();
        // Timestamps count frames: at a rate of 10 one tick is a tenth of a second, so the frame
        // with pts 25 shows at 2.5 seconds.
        m_codec->time_base = AVRational{1, rate};
        m_codec->framerate = AVRational{rate, 1};
        m_codec->pix_fmt = AV_PIX_FMT_YUV420P;
        // A key picture every second, so the gallery's position slider lands at once.
        m_codec->gop_size = rate;
        // MP4 keeps the codec's parameter sets in its header, so the encoder has to supply them on
        // opening. The flag must therefore be set before avcodec_open2().
        if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
            m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary *options = nullptr;
        // These are libx264 options. avcodec_open2() leaves options an encoder does not know in
        // the dictionary instead of failing, so they do not stop a fallback encoder from opening.
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "crf", "20", 0);
        const int opened = avcodec_open2(m_codec, encoder, &options);
        av_dict_free(&options);
        if (opened < 0)
            return Outcome::NoEncoder;
        if (avcodec_parameters_from_context(m_stream->codecpar, m_codec) < 0)
            return Outcome::WriteFailed;
        // This is only a hint: avformat_write_header() may choose another time base, which drain()
        // allows for.
        m_stream->time_base = m_codec->time_base;
        m_stream->avg_frame_rate = m_codec->framerate;

        auto *buffer = static_cast<unsigned char *>(av_malloc(IO_BUFFER_BYTES));
        if (!buffer)
            return Outcome::WriteFailed;
        m_io = avio_alloc_context(buffer, IO_BUFFER_BYTES, 1, &out, nullptr, writePacket,
                                  seekOutput);
        // Without a context the buffer is still ours to free; once there is one, the destructor
        // frees it.
        if (!m_io) {
            av_free(buffer);
            return Outcome::WriteFailed;
        }
        m_format->pb = m_io;
        m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
        if (avformat_write_header(m_format, nullptr) < 0)
            return Outcome::WriteFailed;

        // av_frame_get_buffer() works out the planes from these three fields, so they have to be
        // set first.
        m_frame->format = m_codec->pix_fmt;
        m_frame->width = size.width();
        m_frame->height = size.height();
        if (av_frame_get_buffer(m_frame, 0) < 0)
            return Outcome::WriteFailed;
        m_size = size;
        return Outcome::Done;
    }

    bool add(const QImage &picture)
    {
        // RGB32 and ARGB32 share one memory layout and differ only in the fourth byte, which
        // RGB32_FORMAT ignores, so both are used without conversion.
        const QImage rgb = picture.format() == QImage::Format_RGB32
                || picture.format() == QImage::Format_ARGB32
            ? picture
            : picture.convertToFormat(QImage::Format_RGB32);
        // Keeps the present scaler while the picture size stays the same, and replaces it when the
        // size changes. A picture of another shape is stretched to the movie's size.
        m_scaler = sws_getCachedContext(m_scaler, rgb.width(), rgb.height(), RGB32_FORMAT,
                                        m_size.width(), m_size.height(), AV_PIX_FMT_YUV420P,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr);
        // The encoder may still refer to the frame's data from the picture before. In that case
        // the frame gets new buffers, so scaling does not overwrite a picture still waiting to be
        // encoded.
        if (!m_scaler || av_frame_make_writable(m_frame) < 0)
            return false;
        const uint8_t *source[] = {rgb.constBits()};
        const int stride[] = {int(rgb.bytesPerLine())};
        sws_scale(m_scaler, source, stride, 0, rgb.height(), m_frame->data, m_frame->linesize);
        m_frame->pts = m_nextPts++;
        return avcodec_send_frame(m_codec, m_frame) >= 0 && drain();
    }

    bool finish()
    {
        // A null frame ends the input and makes the encoder give out the pictures it still holds.
        // Those must be written before the trailer, which completes the file; the flush comes
        // last, so that errors in the final bytes also show in m_io->error.
        if (avcodec_send_frame(m_codec, nullptr) < 0 || !drain())
            return false;
        if (av_write_trailer(m_format) < 0)
            return false;
        avio_flush(m_io);
        return m_io->error == 0;
    }

    int frames() const { return int(m_nextPts); }

private:
    bool drain()
    {
        int received;
        // One picture may yield no packet or several, so packets are fetched until the encoder has
        // no more.
        while ((received = avcodec_receive_packet(m_codec, m_packet)) == 0) {
            // Converts frame counts to the muxer's ticks: if it chose 1/10240 for a rate of 10,
            // pts 3 becomes 3072.
            av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
            m_packet->stream_index = m_stream->index;
            // The muxer takes over the packet's data and leaves m_packet blank for the next round.
            if (av_interleaved_write_frame(m_format, m_packet) < 0)
                return false;
        }
        // EAGAIN is the normal end after a picture, EOF the normal end after the flush; other
        // codes are failures.
        return received == AVERROR(EAGAIN) || received == AVERROR_EOF;
    }

    AVFormatContext *m_format = nullptr;
    AVStream *m_stream = nullptr;
    AVCodecContext *m_codec = nullptr;
    AVIOContext *m_io = nullptr;
    SwsContext *m_scaler = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    QSize m_size;
    int64_t m_nextPts = 0;
};

QByteArray readPicture(const QString &path)
{
    QFile file(path);
    // A file of exactly MAX_PICTURE_BYTES is still read. An empty result makes encode() count the
    // picture as skipped.
    if (!file.open(QIODevice::ReadOnly) || file.size() > TimeLapseStore::MAX_PICTURE_BYTES)
        return {};
    const QByteArray jpeg = file.read(TimeLapseStore::MAX_PICTURE_BYTES);
    return TimeLapseStore::isWholeJpeg(jpeg) ? jpeg : QByteArray();
}

// The library's own notes (the encoder's settings, its statistics) go to standard error
// unless told otherwise; only its errors are worth a line.
void quietLibrary()
{
    static std::once_flag once;
    // The level applies to the whole process, so other code using the same library is quieted too.
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// Even sides, as 4:2:0 needs.
QSize movieSize(QSize picture)
{
    // Clears the lowest bit: 1617 x 1081 becomes 1616 x 1080. A side of 1 becomes 0, which
    // encode() treats as unusable.
    return QSize(picture.width() & ~1, picture.height() & ~1);
}
} // namespace

Result encode(const QStringList &pictures, int rate, QIODevice &out,
              const std::atomic<bool> &cancelled, const std::function<void(int, int)> &progress)
{
    quietLibrary();
    Result result;
    if (rate < MIN_RATE || rate > MAX_RATE) {
        result.outcome = Outcome::BadRate;
        return result;
    }
    // Once the movie's size is known, picture i + 1 is read and decoded on a thread of its
    // own while picture i is encoded: the two take about as long, so the movie is made in
    // about the time its encoding takes. The pool's end waits for a decode still running.
    QThreadPool ahead;
    ahead.setMaxThreadCount(1);
    // Holds the caller's list and cancel flag by reference. That also works on the second thread,
    // because the pool is destroyed, and so waited for, before encode() returns on any path.
    const auto decodeAt = [&pictures, &cancelled](int i, QSizeF area, QImage reuse) {
        const QByteArray jpeg = readPicture(pictures.at(i));
        return jpeg.isEmpty() ? QImage()
                              : CameraJpeg::decode(jpeg, CameraJpeg::POSTVIEW, area, false,
                                                   std::move(reuse), cancelled);
    };
    std::unique_ptr<Movie> movie;
    QImage spare; // a picture already encoded: the next decode's buffer
    std::future<QImage> next;
    const int total = int(pictures.size());
    for (int i = 0; i < total; ++i) {
        // A cancelled movie never reaches finish(), so the output lacks its trailer.
        if (cancelled.load(std::memory_order_relaxed)) {
            result.outcome = Outcome::Cancelled;
            return result;
        }
        // The first picture is decoded as large as a movie may be; the others no larger
        // than the movie, then scaled to it exactly.
        QImage picture = next.valid()
            ? next.get()
            : decodeAt(i, movie ? QSizeF(result.size) : QSizeF(MAX_SIZE), std::move(spare));
        const bool usable = !picture.isNull() && !movieSize(picture.size()).isEmpty();
        if (usable && !movie) {
            // If pictures 0 and 1 are unusable, picture 2 sets the size; up to then decoding
            // happens on this thread.
            result.size = movieSize(picture.size());
            movie = std::make_unique<Movie>();
            const Outcome opened = movie->open(result.size, rate, out);
            if (opened != Outcome::Done) {
                result.outcome = opened;
                return result;
            }
        }
        // Started before picture i is encoded, so the two overlap. The spare buffer comes from an
        // earlier picture, not the one in hand: picture 0's goes to the decode of picture 2,
        // picture 1's to that of picture 3.
        if (movie && i + 1 < total) {
            // A packaged_task cannot be copied, so the function given to the pool holds a shared
            // pointer to it.
            auto task = std::make_shared<std::packaged_task<QImage()>>(
                [decodeAt, i, area = QSizeF(result.size), reuse = std::move(spare)]() mutable {
                    return decodeAt(i + 1, area, std::move(reuse));
                });
            next = task->get_future();
            ahead.start([task] { (*task)(); });
        }
        if (usable) {
            if (!movie->add(picture)) {
                result.outcome = Outcome::WriteFailed;
                return result;
            }
            spare = std::move(picture);
        } else {
            ++result.skipped;
        }
        // Skipped pictures count as progress too, so a full run ends with total of total.
        if (progress)
            progress(i + 1, total);
    }
    // No usable picture means open() was not called, so nothing has been written to the device.
    if (!movie) {
        result.outcome = Outcome::NoPictures;
        return result;
    }
    // On success, frames and skipped add up to the list: ten pictures of which two are unreadable
    // give 8 and 2.
    result.frames = movie->frames();
    result.outcome = movie->finish() ? Outcome::Done : Outcome::WriteFailed;
    return result;
}

Result encodeDecoded(const QList<QImage> &frames, int rate, QIODevice &out)
{
    quietLibrary();
    Result result;
    if (frames.isEmpty()) {
        result.outcome = Outcome::NoPictures;
        return result;
    }
    // The first image sets the size and add() scales the rest to it. Nothing is skipped here: an
    // image that add() turns down ends the movie.
    result.size = movieSize(frames.first().size());
    Movie movie;
    result.outcome = movie.open(result.size, rate, out);
    if (result.outcome != Outcome::Done)
        return result;
    for (const QImage &frame : frames) {
        if (!movie.add(frame)) {
            result.outcome = Outcome::WriteFailed;
            return result;
        }
    }
    result.frames = movie.frames();
    result.outcome = movie.finish() ? Outcome::Done : Outcome::WriteFailed;
    return result;
}
} // namespace TimeLapseEncoder
