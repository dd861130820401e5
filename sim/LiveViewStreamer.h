#pragma once
// Sends the live view to every open stream: one packet per tick at liveViewFps, each
// packet's JPEG a new frame of the synthetic scene. The body is chunked, so that an
// orderly end (closing chunk) and a dropped connection look different to the client.
// Frames are dropped for a client that does not read (as real cameras do).
#include "CameraSimulator.h"

#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <vector>

namespace camsim {

class LiveViewStreamer : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 MAX_UNSENT_BYTES = 2 * 1024 * 1024;

    explicit LiveViewStreamer(const SimulatorConfig &config, QObject *parent = nullptr);
    ~LiveViewStreamer() override;

    void open(QHttpServerResponder &&responder);
    void endAll(); // orderly end of every open stream
    void stop(); // drops every stream at once
    void setFault(const StreamFault &fault);
    void setScene(SimulatorConfig::Scene scene) { m_config.liveViewScene = scene; }
    SimulatorConfig::Scene scene() const { return m_config.liveViewScene; }
    int streamCount() const;

Q_SIGNALS:
    void framesSent(quint32 lastFrameNumber);

private:
    struct Stream
    {
        explicit Stream(QHttpServerResponder &&r);
        QHttpServerResponder responder;
        QPointer<QTcpSocket> socket;
        quint16 sequence = 0;
        bool headersSent = false;
        bool faultDone = false; // one-shot faults hit each stream once
        bool finished = false;
    };

    void tick();
    void pruneStreams();
    bool sendTo(Stream &s, const std::function<QByteArray()> &nextJpeg);
    QByteArray newFrame();
    static void sendHeaders(Stream &s);
    static void writeChunk(Stream &s, const QByteArray &data);
    static void finish(Stream &s);

    SimulatorConfig m_config;
    StreamFault m_fault;
    std::vector<std::unique_ptr<Stream>> m_streams;
    quint32 m_frameNumber = 0;
    QTimer m_timer;
};

} // namespace camsim
