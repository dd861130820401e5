#pragma once
#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// The HTTP exchange of the long poll: one POST on a connection of its own, and an answer
// read with every part bounded. The poll may wait for its answer for ever, so no time-out
// can bound what a peer sends in its place; Qt's client (6.4) takes a status line and
// headers of any length, a byte at a time. Here the status line, each header line, the
// header count and the body are capped, and once the first byte of an answer has come,
// the whole of it must follow within ANSWER_DEADLINE (a camera sends it in one piece).
//
//   connecting --> waiting (no limit) --first byte--> status line --> headers --> body
//   body: Content-Length bytes, or chunks, or up to the end of the connection
//   any limit passed, a malformed part, the connection lost early --> failed
class LongPollRequest : public QObject
{
    Q_OBJECT
public:
    static constexpr int MAX_LINE_BYTES = 8 * 1024;
    static constexpr int MAX_HEADER_LINES = 100;
    static constexpr int ANSWER_DEADLINE = 20000;

    LongPollRequest(const QUrl &url, const QByteArray &body, qint64 maxBodyBytes,
                    QObject *parent = nullptr);
    ~LongPollRequest() override;

Q_SIGNALS:
    // Exactly one of the two, once. Any HTTP status: the body decides.
    void answered(const QByteArray &body);
    void failed(const QString &message);

private:
    enum class Step { StatusLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Done };

    void onReadyRead();
    void onDisconnected();
    bool takeLine(QByteArray *line);
    bool advance();
    void fail(const QString &message);
    void finish();

    QTcpSocket m_socket;
    QTimer m_answerDeadline;
    qint64 m_maxBodyBytes;
    Step m_step = Step::StatusLine;
    QByteArray m_in; // received, not yet taken
    qsizetype m_lineSearched = 0; // bytes of m_in known to hold no line end
    QByteArray m_body;
    int m_headerLines = 0;
    bool m_informational = false; // a 1xx answer: its headers, then the real status line
    bool m_chunked = false;
    qint64 m_remaining = -1; // of the body or the current chunk; -1: up to the end
};
