#pragma once
#include "JpegDecoder.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <optional>

class Device;
class HttpExchange;
struct ApiCallEvent;

// Fetches the camera's postview picture after every successful actTakePicture or
// awaitTakePicture answer, whichever component sent the call. One fetch at a time: a
// picture taken while one is running replaces any picture still waiting, so a fast
// series skips to the newest instead of queueing. Only the camera's own host is asked;
// a failed fetch (time-out, not a JPEG, too large, beyond the decoder's limits) is logged
// and otherwise silent. The picture is decoded on a worker, at the size it is drawn.
//
//   idle --answer with URL--> fetching --200 body--> decoding --decoded / failed--> idle,
//   fetching --failed--> idle                         or fetching the newest
//   any --forceStop--> idle (fetch or decode abandoned, never waited for; waiting URL dropped)
class PostviewFetcher : public QObject
{
    Q_OBJECT
public:
    // Idle time-out of the GET, and the deadline for the whole picture, so a peer that
    // drips bytes cannot hold the one fetch slot for long.
    static constexpr int POSTVIEW_TIMEOUT = 5000;
    static constexpr int POSTVIEW_DEADLINE = 15000;
    // A 2-megapixel postview is well under 2 MiB; anything past this is no postview.
    static constexpr qint64 MAX_POSTVIEW_BYTES = 8 * 1024 * 1024;
    // What a postview is decoded into unless told (setDrawnArea): a square of this side.
    static constexpr int SHOWN_SIDE = 2048;

    struct Picture
    {
        QByteArray jpeg; // as the camera sent it, saved unchanged
        QImage image;
        QString fileName; // the camera's own name, plain, ending in .jpg / .JPG
    };

    explicit PostviewFetcher(QObject *parent = nullptr);
    ~PostviewFetcher() override;

    // The camera whose answers are watched; nullptr stops watching. A new camera drops
    // whatever the previous one still had running.
    void setDevice(Device *device);
    void forceStop();
    // Fetching or decoding.
    bool isFetching() const { return !m_request.isNull() || m_decoding.has_value(); }
    // The area (device pixels) pictures are fitted into from the next decode on.
    void setDrawnArea(QSizeF area) { m_decoder.setArea(area, false); }
    // The step after a fetch: `jpeg` (the camera's answer) decoded, then reported as a
    // picture named `fileName`. Fetches wait until it is done.
    void take(const QByteArray &jpeg, const QString &fileName);

    // The postview address of a picture answer: the first text of result[0] (a list of
    // URLs), or result[0] itself when a camera gives the text alone; nullopt otherwise.
    static std::optional<QUrl> postviewUrl(const ApiCallEvent &event);
    // Whether `url` may be fetched for `device`: plain HTTP to the host of its endpoint.
    static bool isCameraUrl(const QUrl &url, const Device &device);
    // A safe file name from the URL's last path segment, ".jpg" added when it lacks a
    // JPEG extension; nullopt when nothing usable is left.
    static std::optional<QString> fileNameOf(const QUrl &url);

Q_SIGNALS:
    void pictureFetched(const PostviewFetcher::Picture &picture);

private:
    void onApiCallEvent(const ApiCallEvent &event);
    void fetch(const QUrl &url);
    void onFinished(HttpExchange *request, const QByteArray *body);
    void abandon();
    void onDecoded(const QImage &image);
    void fetchWaiting();

    QPointer<Device> m_device;
    QMetaObject::Connection m_connection;
    QPointer<HttpExchange> m_request;
    std::optional<QUrl> m_waiting;
    QTimer m_deadline;
    JpegDecoder m_decoder {CameraJpeg::POSTVIEW};
    std::optional<Picture> m_decoding; // its image still to come
};
