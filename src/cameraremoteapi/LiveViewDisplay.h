#pragma once
#include "LiveViewAids.h"
#include "cameraremoteapi/LinkClock.h"

#include <QByteArray>
#include <QImage>
#include <QLineF>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QThreadPool>
#include <QTimer>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class Device;
class QIODevice;
class HttpExchange;

// The camera's live view: asks the camera to start it, cuts the streamed packets
// (8-byte common header, 128-byte payload header, JPEG, padding) into a frame buffer
// that always holds the newest JPEG, and every refresh tick hands that JPEG to one of
// three stacked picture layers for decoding. Reports "OK" per picture, "WAITING" at
// every start and every 500 ms without a picture; it restarts itself on every fault.
//
//   idle --startLiveView--> starting --answer with an address--> opening --bytes--> streaming
//   starting --failed (or no address)--> 1000 ms --> starting
//   opening --no byte for 6000 ms--> restart       streaming --> restart on: transport
//   error, 5000 ms without data, end of stream, bad common or payload header
//   restart = Stop (stopLiveview sent) then at once Start; after a stream that gave
//   no whole packet, or after the second quick failure in a row, Start waits 1000 ms as
//   after a failed start; an open stream without a whole packet for 10 s restarts too
//   any --forceStop--> idle: nothing sent, the display blank, every late handler only
//   repeats the stop; init + startLiveView leave it
//
// The layers rotate each tick (the top one takes the new bytes, the bottom one comes to
// the top), so a picture is decoded while covered and shows two ticks later. Decoding
// runs on a worker thread; its result comes back queued, and one for a layer that was
// given new bytes meanwhile is dropped. One picture decodes at a time and at most one
// waits behind it: a newer one takes the waiting place, so a picture that decodes slowly
// costs ticks, never a growing queue. Stopping cancels the running decode, so quitting
// does not wait for a slow one.
class LiveViewDisplay : public QObject
{
    Q_OBJECT
public:
    static constexpr int JPEG_REFRESH_INTERVAL = 100;
    static constexpr int LIVEVIEW_RESPONSE_STATUS_BAD_LIMIT = 500;
    static constexpr int LIVE_VIEW_STREAM_TIMEOUT = 5000;
    // Stream bytes read and not yet taken: above the largest packet (a 24-bit JPEG size).
    static constexpr qint64 MAX_UNREAD_STREAM_BYTES = 32 * 1024 * 1024;
    static constexpr int LIVE_VIEW_STREAM_FORCE_TIMEOUT_TIME = 6000;
    static constexpr int LIVE_VIEW_START_RETRY_TIME = 1000;
    // A stream that fails sooner than this after it was opened failed quickly; the second
    // quick failure in a row, and every one after it, waits LIVE_VIEW_START_RETRY_TIME
    // before the next start, so a peer that sends one packet and then fails cannot drive
    // a stop/start storm.
    static constexpr int LIVE_VIEW_QUICK_FAILURE_TIME = 3000;
    // An open stream must complete a packet this often; bytes that only drip in keep the
    // idle time-out quiet, but they are no live view.
    static constexpr int LIVE_VIEW_PACKET_DEADLINE = 10000;
    static constexpr int COMMON_HEADER_SIZE = 8;
    static constexpr int PAYLOAD_HEADER_SIZE = 128;
    // Far above any live view picture (a few hundred thousand pixels, about ten scans);
    // a picture beyond either is not decoded.
    static constexpr qint64 MAX_PICTURE_PIXELS = 4096 * 4096;
    static constexpr int MAX_JPEG_SCANS = 100;

    // Decodes one JPEG off the event thread; may give up (null picture) once `cancelled`.
    using Decoder
        = std::function<QImage(const QByteArray &jpeg, const std::atomic<bool> &cancelled)>;
    // Full size.
    static QImage decodeJpeg(const QByteArray &jpeg, const std::atomic<bool> &cancelled);
    // At the size it is drawn into `area` (device pixels; `cover`: zoom), into `reuse`
    // when that fits and is not shared. What the display runs unless given a decoder.
    static QImage decodeJpeg(const QByteArray &jpeg, QSizeF area, bool cover, QImage reuse,
                             const std::atomic<bool> &cancelled);
    // The same, with the exposure aids `aids` asks for.
    static QImage decodeJpeg(const QByteArray &jpeg, QSizeF area, bool cover, QImage reuse,
                             const std::atomic<bool> &cancelled, const LiveViewAids::Request &aids,
                             LiveViewAids::Result *found);

    enum LoadedStep {
        LOADED_NOTHING = 0,
        LOADED_COMMON_HEADER = 1,
        LOADED_PAYLOAD_HEADER = 2,
        LOADED_JPEG_DATA = 3,
    };
    enum class ScaleMode { LetterBox, Zoom };

    struct Layer
    {
        QByteArray source; // the JPEG bytes it was last given; empty: no picture
        QImage picture; // null until decoded
        LiveViewAids::Result aids; // what the exposure aids found in the picture
    };
    // Framing grid lines in the display's own layout units.
    struct Grid
    {
        QLineF hLine1, hLine2, vLine1, vLine2;
    };

    explicit LiveViewDisplay(QObject *parent = nullptr);
    ~LiveViewDisplay() override;

    void init(Device *device);
    void startLiveView();
    void forceStop();
    bool isForceStopped() const { return m_forceStopped; }

    // The newest complete JPEG; refilled in place when the next one completes. A flowing
    // stream is taken in first, so the bytes are the newest that have come.
    const QByteArray &getJpegByteArray();
    LoadedStep loadedStepNumber() const { return m_loadedStepNumber; }
    // The bytes-arrive step: takes every complete packet `stream` holds, in order. The
    // stream reply feeds it; a recorded stream may be fed directly.
    void readStream(QIODevice *stream);

    void setJpegScaleModeToLetterBox();
    void setJpegScaleModeToZoom();
    ScaleMode scaleMode() const { return m_scaleMode; }
    bool gridON() const { return m_gridON; }
    void setGridON(bool on);

    // Where the display stands: its size in layout units and its turn (0, 90, 180, -90)
    // about its centre; turned, it covers its parent exactly.
    void setGeometry(QSizeF size, int rotation);
    QSizeF size() const { return m_size; }
    int rotation() const { return m_rotation; }
    // Device pixels per layout unit of the screen it is shown on.
    void setDevicePixelRatio(qreal ratio);
    // Where a picture of `pictureSize` is drawn inside the display, after scaling.
    QRectF pictureRect(QSize pictureSize) const;

    const Layer &layer(int index) const { return m_layers[index]; }
    // The topmost layer with a decoded picture (an empty layer lets the one below show
    // through); -1 when the display is blank.
    int visibleLayer() const;
    const Grid &grid() const { return m_grid; }
    // The exposure aids run on every picture decoded from the next tick on (`stripe` and
    // `quarterTurn` are the display's own); all off by default, and then they cost nothing.
    void setExposureAids(bool histogram, bool clipping, bool peaking);
    const LiveViewAids::Request &exposureAids() const { return m_aids; }
    // Replaces decodeJpeg (tests, measuring tools).
    void setDecoder(Decoder decoder) { m_decode = std::move(decoder); }

Q_SIGNALS:
    void liveViewResponseStatusUpdate(const QString &status);
    void gridONChanged();
    void scaleModeChanged();
    // The picture to show, or the grid, may have changed.
    void displayChanged();

private:
    void stop();
    void closeStream();
    void restart();
    void reportStatus(const QString &status);
    void startStatusTimer();
    void onStatusTimer();
    void onPacketDeadline();
    void onStartLiveview(bool success, const QString &address);
    void openStream(const QUrl &url);
    void onStreamFinished(const QString &message);
    void pullStream();
    bool takeStep(QIODevice *stream);
    void onJpegRefresh();
    void onDecoded(int index, quint64 generation, const QImage &picture,
                   const LiveViewAids::Result &aids);
    void collectDecoded();
    void resourceLayer(int index, const QByteArray &bytes);
    struct DecodeJob
    {
        int index;
        quint64 generation;
        QByteArray jpeg;
        QSizeF area; // device pixels the picture is drawn into; empty: full size
        bool cover;
        QImage reuse;
        LiveViewAids::Request aids;
    };
    void startDecode(DecodeJob job);
    void cancelDecodes();
    void updateGrid();

    QPointer<Device> m_device;
    bool m_forceStopped = false;
    QMetaObject::Connection m_startLiveviewListening;
    HttpExchange *m_liveViewUrlStream = nullptr;
    bool m_reading = false; // taking packets in; a look from within takes nothing more

    LoadedStep m_loadedStepNumber = LOADED_NOTHING;
    std::array<char, COMMON_HEADER_SIZE> m_commonHeader {};
    std::array<char, PAYLOAD_HEADER_SIZE> m_payloadHeader {};
    QByteArray m_jpegData;
    int m_jpegSize = 0;
    int m_paddingSize = 0;
    int m_refreshInterval = JPEG_REFRESH_INTERVAL;

    QTimer m_liveViewResponseStatusBadLimitTimer;
    QTimer m_liveViewStartRetryTimer;
    QTimer m_liveViewStreamForceTimeoutTimer;
    QTimer m_jpegRefreshTimer;
    QTimer m_packetDeadlineTimer;
    LinkElapsedTimer m_streamOpened;
    // The status timer and the packet deadline run on while pictures arrive; each picture
    // only moves the moment they count from, and a timer that fires early re-arms for the
    // rest (restarting a timer per packet would re-register it with the event loop).
    LinkElapsedTimer m_clock;
    qint64 m_statusFrom = 0;
    qint64 m_packetFrom = 0;
    int m_quickFailures = 0;

    std::array<Layer, 3> m_layers;
    // Bumped whenever a layer is given new bytes; read by the decoder to skip stale work.
    std::array<std::atomic<quint64>, 3> m_layerGeneration {};
    std::array<int, 3> m_order {0, 1, 2}; // bottom to top
    QThreadPool m_decoder;
    Decoder m_decode; // empty: decodeJpeg at the drawn size
    // The pictures the last two layers given new bytes dropped, oldest first: given back
    // to the decoder to be written over.
    std::array<QImage, 2> m_recycled;
    // Set while a decode runs; the flag it checks, so that it can be told to stop.
    std::shared_ptr<std::atomic<bool>> m_runningDecode;
    std::optional<DecodeJob> m_waitingDecode;
    // A finished decode waits here for the next tick, which needs it only then: a picture
    // that cannot show before it comes to the top does not wake the event thread. One
    // that may show at once, or that another waits behind, is handed over at once.
    struct Decoded
    {
        int index;
        quint64 generation;
        QImage picture;
        LiveViewAids::Result aids;
    };
    QMutex m_decodedLock;
    std::optional<Decoded> m_decoded; // guarded by m_decodedLock
    bool m_decodedWanted = false; // guarded by m_decodedLock

    ScaleMode m_scaleMode = ScaleMode::LetterBox;
    bool m_gridON = false;
    QSizeF m_size;
    int m_rotation = 0;
    qreal m_devicePixelRatio = 1.0;
    QRectF m_gridBounds {-1, -1, -1, -1};
    LiveViewAids::Request m_aids;
    Grid m_grid;
};
