#pragma once
// The team's camera: answers SSDP, serves its device description, the remote API and
// the live view stream, with faults on demand and a log of everything it received.
// Runs on the thread that creates it (event-driven, no threads of its own), so tests
// start it in-process; sim/main.cpp wraps it as an executable for demos.
//
// This is the contract tests and tools are written against; the simulator may add to
// it, never change it.
//
// Where cameras differ, the simulator's choices: the remote API lives under "/camapi"; a
// method the camera knows but does not offer now (not in the available list) answers
// error 1 "Not Available Now" (HTTP 403 only as a fault); a getEvent [true] answers at once
// when something changed since the last getEvent answer; the live view body is chunked, so
// an orderly end and a dropped connection differ for the client.
#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

namespace camsim {

struct SimulatorConfig
{
    // Where HTTP listens and what LOCATION / ActionList_URL / stream addresses name.
    QHostAddress address = QHostAddress(QStringLiteral("127.0.0.1"));
    quint16 httpPort = 0; // 0: any free port (see CameraSimulator::httpPort())
    // SSDP: joins 239.255.255.250:1900 on the interface that holds this address.
    bool ssdpEnabled = true;
    QHostAddress ssdpInterfaceAddress = QHostAddress(QStringLiteral("127.0.0.1"));
    QString model = QStringLiteral("SIM-CAM 1");
    QString uuid; // empty: generated
    // Device description form.
    enum class AvPrefix { OnRoot, OnVendorBlock } avPrefix = AvPrefix::OnVendorBlock;
    bool descriptionOnOneLine = false;
    bool describeCameraService = true; // false: only guide/system/... services
    // Camera state at start.
    bool needsStartRecMode = true; // false: already in remote shooting
    QString shootMode = QStringLiteral("still");
    QString exposureMode = QStringLiteral("Program Auto");
    QStringList exposureModeCandidates {QStringLiteral("Program Auto"), QStringLiteral("Aperture"),
                                        QStringLiteral("Shutter"), QStringLiteral("Manual"),
                                        QStringLiteral("Intelligent Auto")};
    int exposureCompensation = 0;
    int maxExposureCompensation = 9;
    int minExposureCompensation = -9;
    int stepIndexOfExposureCompensation = 1;
    QString isoSpeedRate = QStringLiteral("AUTO");
    QStringList isoSpeedRateCandidates {QStringLiteral("AUTO"), QStringLiteral("100"),
                                        QStringLiteral("200"),  QStringLiteral("400"),
                                        QStringLiteral("800"),  QStringLiteral("1600"),
                                        QStringLiteral("3200")};
    QString whiteBalanceMode = QStringLiteral("Auto WB");
    QStringList whiteBalanceModes {
        QStringLiteral("Auto WB"),      QStringLiteral("Daylight"),
        QStringLiteral("Shade"),        QStringLiteral("Cloudy"),
        QStringLiteral("Incandescent"), QStringLiteral("Fluorescent: Warm White (-1)"),
        QStringLiteral("Flash"),        QStringLiteral("Color Temperature")};
    int pictureDurationMs = 400; // IDLE -> StillCapturing -> StillSaving -> IDLE
    // What the camera reports of itself: pictures left on the card (one fewer at each
    // picture), aperture, focus mode and battery level (one percent less every
    // batteryDrainMs, down to 1). false: a camera that reports none of them.
    bool reportsReadout = true;
    int picturesLeft = 500;
    int batteryPercent = 80;
    int batteryDrainMs = 60000;
    // Methods this camera lacks: left out of its catalogue and answered as unknown.
    QStringList methodsLeftOut;
    // From the actTakePicture request to its answer (StillCapturing); saving then takes
    // the second half of pictureDurationMs. -1: the first half.
    int pictureConfirmMs = -1;
    // getEvent answers: true leaves unchanged slots null (as some cameras do).
    bool eventAnswersOnlyChanges = false;
    int longPollHoldMs = 30000; // getEvent [true] answers at the latest after this
    // Live view.
    int liveViewFps = 30;
    QSize liveViewSize = QSize(640, 480);
    int jpegQuality = 70;
    int liveViewPaddingSize = 0; // padding bytes behind each JPEG (0-255)
    // What the live view shows: Counter, the frame number over a crossing bar (every
    // frame differs); Still, a scene that never changes; MovingObject, the still scene
    // with a box sliding back and forth over its middle (about a fifth of the picture
    // changes within 200 ms at 30 fps); ManyScans, a hostile frame (makeManyScanJpeg at
    // the live view size, MANY_SCANS scans) that no client should decode; Bright, an
    // overexposed street (a white sky, a sunlit wall with a black-and-white sign); Dark, a
    // night room (a black floor, one bright lamp, a lit window frame with sharp edges).
    enum class Scene { Counter, Still, MovingObject, ManyScans, Bright, Dark } liveViewScene
        = Scene::Counter;
    // Answers as {"id": 1, "result": ...} instead of {"result": ..., "id": 1}; clients must
    // not rely on member order, real cameras differ in it.
    bool idMemberFirst = false;
    // Touch focus: whether setTouchAFPosition finds focus (its answer's AFResult).
    bool touchFocusSucceeds = true;
};

// The exposure a postview's Exif block reports: the camera's texts ("4.0", "1/125",
// "AUTO" for ISO is written as 100, as a camera writes the speed it chose).
struct PostviewExposure
{
    QString fNumber = QStringLiteral("4.0");
    QString shutterSpeed = QStringLiteral("1/125");
    QString iso = QStringLiteral("AUTO");
    int focalLengthMm = 35;
};

// What was received, in order of arrival; the witness of what went over the wire.
struct LogEntry
{
    enum class Kind { Datagram, Http } kind = Kind::Http;
    qint64 timeMs = 0; // QDateTime::currentMSecsSinceEpoch() at arrival
    QHostAddress peer;
    QHostAddress localAddress;
    QByteArray bytes; // datagram payload, or the raw HTTP body
    QString httpMethod; // "GET", "POST"
    QString path; // "/dd.xml", "/sony/camera", "/liveview/..."
    QString apiMethod; // the JSON "method" of a remote-API body, else empty
};

// A fault on one remote-API method ("*" for every method).
struct ApiFault
{
    enum class Kind {
        Delay, // answer normally after delayMs
        CloseConnection, // transport failure: the connection is dropped, no answer
        HtmlErrorPage, // 500 with an HTML body
        Http403, // 403 Forbidden, empty body
        MalformedJson, // 200 with a broken JSON body
        ErrorAnswer, // {"error": [errorCode, errorText], "id": 1}
        NoAnswer, // never answers (keeps the connection open)
        DropBeforeAnswer, // the connection is dropped before the first byte of an answer;
                          // a client that resends such a request shows up twice in the log
    } kind
        = Kind::ErrorAnswer;
    int delayMs = 0;
    int errorCode = 1;
    QString errorText = QStringLiteral("Any");
    int times = -1; // how many requests it applies to; -1: until cleared
};

// A fault on the live view stream, applied to the stream(s) open now and those opened
// later, until cleared.
struct StreamFault
{
    enum class Kind {
        None,
        BadCommonHeader, // the next packet's start byte is wrong
        BadPayloadHeader, // the next packet's start code is wrong
        Stall, // stop sending, keep the connection open
        OrderlyEnd, // close the connection after the current whole packet
        CloseConnection, // drop the connection in the middle of a packet
        Burst, // send `count` packets in one write, then go on normally
        ZeroJpeg, // the next packet carries JPEG size 0 (with padding)
        Split, // send every packet in writes of `chunkBytes`
        NoFirstData, // accept the stream request but never send a byte
    } kind
        = Kind::None;
    int count = 1;
    int chunkBytes = 1;
};

// A fault on the postview pictures (GET of the address a picture answer gives), applied
// to every postview request until cleared.
struct PostviewFault
{
    enum class Kind {
        None,
        Delay, // answer normally after delayMs
        NotJpeg, // 200 with an HTML page
        Truncated, // the first half of the JPEG, then the connection is dropped
        Oversized, // a body of `bytes` bytes (JPEG start, then filler)
        NoAnswer, // never answers (keeps the connection open)
        ManyScans, // makeManyScanJpeg(8192 x 8192, MANY_SCANS): about 50 KB
    } kind
        = Kind::None;
    int delayMs = 0;
    qint64 bytes = 0;
};

enum class SsdpAnswerStyle {
    Normal, // LOCATION, ST, USN, CACHE-CONTROL, SERVER
    NoLocation, // no LOCATION line at all
    LowerCaseLocation, // "Location:" instead of "LOCATION:"
    Silent, // no answer
};

// Stamp that each live view JPEG carries (in a JPEG comment segment), so a test can tell
// which frame is on screen and how old it is.
struct FrameStamp
{
    quint32 frameNumber = 0;
    qint64 sendTimeMs = 0;
};

class CameraSimulator : public QObject
{
    Q_OBJECT
public:
    explicit CameraSimulator(SimulatorConfig config = {}, QObject *parent = nullptr);
    ~CameraSimulator() override;

    bool start(); // false when a socket could not be opened (message in errorString())
    void stop();
    QString errorString() const;

    quint16 httpPort() const;
    QUrl descriptionUrl() const; // http://<address>:<port>/dd.xml
    QUrl actionListUrl() const; // what X_ScalarWebAPI_ActionList_URL says
    QUrl cameraEndpointUrl() const; // actionListUrl() + "/camera"

    // Faults.
    void setApiFault(const QString &method, const ApiFault &fault);
    void clearApiFaults();
    void setStreamFault(const StreamFault &fault);
    void setPostviewFault(const PostviewFault &fault);
    void setSsdpAnswerStyle(SsdpAnswerStyle style);
    void setSsdpAnswerDelayMs(int ms);
    void leaveRemoteShooting(); // startRecMode listed again; a held long poll answers
    void setPictureConfirmMs(int ms); // as SimulatorConfig::pictureConfirmMs, from the next picture
    void setTouchFocusSucceeds(bool succeeds); // as SimulatorConfig::touchFocusSucceeds

    // State, read and changed by tests.
    QString cameraStatus() const;
    QString shootMode() const;
    void setShootMode(const QString &mode);
    QString exposureMode() const;
    int exposureCompensation() const;
    QString isoSpeedRate() const;
    QString whiteBalanceMode() const;
    bool isInRemoteShooting() const;
    bool isLiveViewRunning() const;
    int zoomPosition() const;
    int picturesTaken() const;
    // The touch focus point (percent of the frame) while one is set; the focus state as
    // the poll answers report it ("Not Focusing", "Focused", "Failed").
    std::optional<QPointF> touchFocusPosition() const;
    QString focusStatus() const;
    QStringList availableApiList() const;
    int liveViewStreamCount() const; // streams open now
    // Changes the live view's scene from the next frame on (a change of scene on demand).
    void setLiveViewScene(SimulatorConfig::Scene scene);
    SimulatorConfig::Scene liveViewScene() const;

    // The traffic log.
    QList<LogEntry> log() const;
    QList<LogEntry> apiRequests(const QString &apiMethod = QString()) const; // remote-API only
    QList<LogEntry> datagrams() const;
    void clearLog();

    // Live view frames.
    static QByteArray makeFrameJpeg(quint32 frameNumber, qint64 sendTimeMs, QSize size,
                                    int quality);
    // The same for a scene; Counter gives makeFrameJpeg's picture.
    static QByteArray makeSceneJpeg(SimulatorConfig::Scene scene, quint32 frameNumber,
                                    qint64 sendTimeMs, QSize size, int quality);
    static std::optional<FrameStamp> readFrameStamp(const QByteArray &jpeg);
    // The postview of picture `n`: its number drawn large, and under it the time it was
    // taken (HHMMSS, local time); the number is also in the JPEG's comment "camsim
    // picture=<n>".
    // It carries an Exif block with `exposure` (as the camera was set) and `takenAt`.
    static QByteArray makePostviewJpeg(int n, const QDateTime &takenAt, int quality,
                                       const PostviewExposure &exposure = PostviewExposure());
    // A progressive grey picture of `size` with `scans` scans that carry no data: ten
    // bytes each, yet a decoder that takes them walks the whole picture once per scan.
    static QByteArray makeManyScanJpeg(QSize size, int scans);
    static constexpr int MANY_SCANS = 5000;
    static std::optional<int> readPostviewNumber(const QByteArray &jpeg);
    // One whole stream packet (common header, payload header, JPEG, padding).
    static QByteArray makePacket(quint16 sequence, const QByteArray &jpeg, int paddingSize);

Q_SIGNALS:
    void received(const camsim::LogEntry &entry);
    void framesSent(quint32 lastFrameNumber);

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace camsim
