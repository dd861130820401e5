/*
 * Keeps accepted HTTP responses open and pushes live view packets into them from one shared timer.
 * Opening a stream starts the timer; each tick drops dead streams, sends to the rest and emits
 * framesSent if at least one was written to. Code that ends a stream inside a loop only marks it
 * finished; pruneStreams erases it afterwards and stops the timer once none are left. One fault
 * setting applies to all streams, while each stream remembers whether its one-shot fault is done.
 */
#include "LiveViewStreamer.h"

#include "SimLogging.h"

#include <QDateTime>

namespace camsim {

// The socket is read from the member, since r has been moved from by then; this relies on
// responder being declared before socket.
LiveViewStreamer::Stream::Stream(QHttpServerResponder &&r)
    : responder(std::move(r))
    , socket(responder.socket())
{ }

LiveViewStreamer::LiveViewStreamer(const SimulatorConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    // Whole milliseconds, so 30 fps gives 33 ms; the lower bound of 1 avoids a division by zero.
    m_timer.setInterval(1000 / std::max(1, config.liveViewFps));
    connect(&m_timer, &QTimer::timeout, this, &LiveViewStreamer::tick);
}

LiveViewStreamer::~LiveViewStreamer() = default;

void LiveViewStreamer::open(QHttpServerResponder &&responder)
{
    auto s = std::make_unique<Stream>(std::move(responder));
    if (!s->socket)
        return;
    s->socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Queued, because disconnecting or aborting inside endAll or sendTo can emit this signal at
    // once, and a direct call would erase from m_streams while a loop is walking it.
    connect(s->socket, &QTcpSocket::disconnected, this, &LiveViewStreamer::pruneStreams,
            Qt::QueuedConnection);
    m_streams.push_back(std::move(s));
    qCDebug(lcSim) << "live view stream opened, open now:" << m_streams.size();
    if (!m_timer.isActive())
        m_timer.start();
}

void LiveViewStreamer::endAll()
{
    for (auto &s : m_streams) {
        // A closing chunk makes sense only after the header block; a stream still waiting for its
        // headers is just disconnected.
        if (s->socket && s->headersSent)
            finish(*s);
        else if (s->socket)
            s->socket->disconnectFromHost();
        s->finished = true;
    }
    pruneStreams();
}

void LiveViewStreamer::stop()
{
    m_timer.stop();
    m_streams.clear();
}

// Rearms one-shot faults for streams already open; normal packets set faultDone too, so without
// the reset these streams would miss the new fault.
void LiveViewStreamer::setFault(const StreamFault &fault)
{
    m_fault = fault;
    for (auto &s : m_streams)
        s->faultDone = false;
}

int LiveViewStreamer::streamCount() const
{
    return static_cast<int>(std::count_if(m_streams.cbegin(), m_streams.cend(), [](const auto &s) {
        return s->socket && s->socket->state() == QAbstractSocket::ConnectedState && !s->finished;
    }));
}

void LiveViewStreamer::pruneStreams()
{
    m_streams.erase(std::remove_if(m_streams.begin(), m_streams.end(),
                                   [](const auto &s) {
                                       return s->finished || !s->socket
                                           || s->socket->state() != QAbstractSocket::ConnectedState;
                                   }),
                    m_streams.end());
    if (m_streams.empty())
        m_timer.stop();
}

QByteArray LiveViewStreamer::newFrame()
{
    ++m_frameNumber;
    return CameraSimulator::makeSceneJpeg(m_config.liveViewScene, m_frameNumber,
                                          QDateTime::currentMSecsSinceEpoch(),
                                          m_config.liveViewSize, m_config.jpegQuality);
}

void LiveViewStreamer::tick()
{
    pruneStreams();
    // All streams of one tick share its frame.
    QByteArray jpeg;
    // Made only when a stream really takes a packet, so a tick in which all are stalled or behind
    // uses up no frame number.
    const auto tickJpeg = [&] {
        if (jpeg.isEmpty())
            jpeg = newFrame();
        return jpeg;
    };
    bool sent = false;
    // sendTo stands before the ||, so that a stream already served does not short-circuit the
    // others away.
    for (auto &s : m_streams)
        sent = sendTo(*s, tickJpeg) || sent;
    pruneStreams();
    if (sent)
        Q_EMIT framesSent(m_frameNumber);
}

bool LiveViewStreamer::sendTo(Stream &s, const std::function<QByteArray()> &nextJpeg)
{
    using K = StreamFault::Kind;
    if (!s.headersSent) {
        if (m_fault.kind == K::NoFirstData)
            return false;
        sendHeaders(s);
    }
    if (m_fault.kind == K::Stall || m_fault.kind == K::NoFirstData)
        return false;
    if (s.socket->bytesToWrite() > MAX_UNSENT_BYTES)
        return false; // the client does not keep up: this frame is dropped for it
    const int padding = m_config.liveViewPaddingSize;
    // The sequence number is taken only here, so a dropped frame leaves no gap in it.
    QByteArray packet = CameraSimulator::makePacket(s.sequence++, nextJpeg(), padding);
    const bool oneShotDue = !s.faultDone;
    switch (m_fault.kind) {
    case K::OrderlyEnd:
        writeChunk(s, packet);
        finish(s);
        return true;
    // A 5000-byte packet is announced as 1388 (hex), but only 2500 bytes follow.
    case K::CloseConnection:
        // Announce the whole packet, send half of it and drop the connection.
        s.responder.writeBody(QByteArray::number(packet.size(), 16) + "\r\n"
                              + packet.left(packet.size() / 2));
        // abort discards unsent data, so the half packet is flushed first.
        s.socket->flush();
        s.socket->abort();
        s.finished = true;
        return true;
    case K::Split: {
        // At least 1, or the loop would not advance; 2500 bytes with chunkBytes 1000 go out as
        // 1000, 1000 and 500.
        const int chunk = std::max(1, m_fault.chunkBytes);
        for (qsizetype at = 0; at < packet.size(); at += chunk) {
            writeChunk(s, packet.mid(at, chunk));
            s.socket->flush();
        }
        return true;
    }
    case K::Burst:
        // With count 3 one chunk carries three packets; newFrame gives each extra one its own
        // picture, where nextJpeg would repeat the tick's.
        if (oneShotDue) {
            for (int i = 1; i < m_fault.count; ++i)
                packet += CameraSimulator::makePacket(s.sequence++, newFrame(), padding);
        }
        break;
    case K::BadCommonHeader:
        if (oneShotDue)
            packet[0] = static_cast<char>(0xFE);
        break;
    case K::BadPayloadHeader:
        if (oneShotDue)
            packet[8] = 0;
        break;
    case K::ZeroJpeg:
        // The sequence was already advanced above, so minus 1 reuses this packet's number.
        if (oneShotDue)
            packet = CameraSimulator::makePacket(s.sequence - 1, QByteArray(),
                                                 padding > 0 ? padding : 16);
        break;
    default:
        break;
    }
    s.faultDone = true;
    writeChunk(s, packet);
    return true;
}

void LiveViewStreamer::sendHeaders(Stream &s)
{
    s.responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    s.responder.writeHeaders({{"Content-Type", "image/jpeg"}, {"Transfer-Encoding", "chunked"}});
    s.responder.writeBody(QByteArray()); // ends the header block
    s.headersSent = true;
}

// 255 bytes become ff, CRLF, the data, CRLF. The data must not be empty, as a size of 0 is the
// closing chunk.
void LiveViewStreamer::writeChunk(Stream &s, const QByteArray &data)
{
    s.responder.writeBody(QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n");
}

void LiveViewStreamer::finish(Stream &s)
{
    s.responder.writeBody(QByteArrayLiteral("0\r\n\r\n"));
    s.socket->disconnectFromHost();
    s.finished = true;
}

} // namespace camsim
