/*
 * Plays a camera over HTTP and SSDP for a client under test, with faults that can be switched on.
 * The HTTP server passes each request to Private::handle(), which logs it and serves the
 * description, the live view stream, a picture or an API call. API calls go through the fault
 * table and then to CameraState. An answer may come much later: a long poll or a picture request
 * is kept as a shared Pending until a state signal or timer completes it. The event loop drives
 * all this, and start() must have succeeded before the URLs carry a real port.
 */
#include "CameraSimulator.h"

#include "CameraState.h"
#include "DescriptionDocument.h"
#include "LiveViewStreamer.h"
#include "SimHttpServer.h"
#include "SimLogging.h"
#include "SsdpResponder.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

#include <cerrno>
#include <sys/socket.h>

namespace camsim {

namespace {

const QString API_PREFIX = QStringLiteral("/camapi");
const QString DESCRIPTION_PATH = QStringLiteral("/dd.xml");
const QString STREAM_PATH = QStringLiteral("/liveview/stream");
// The picture's number and ".jpg" follow directly: picture 7 is at /postview/pict7.jpg.
// postviewResult() builds such paths and handle() takes them apart, so both must change together.
const QString POSTVIEW_PREFIX = QStringLiteral("/postview/pict");
// handle() accepts API posts for these names alone, and the guide service lists them to clients in
// this order.
const QStringList SERVICES {QStringLiteral("camera"), QStringLiteral("guide"),
                            QStringLiteral("accessControl"), QStringLiteral("system"),
                            QStringLiteral("avContent")};

// Gives the name kept in the log. A method without a case of its own, such as PATCH, is logged as
// OTHER.
QString methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
        return QStringLiteral("OPTIONS");
    default:
        return QStringLiteral("OTHER");
    }
}

// One request whose answer may come later: the responder and whether its client is still
// there to read it.
struct Pending
{
    // The socket is read from the member, not from r, which has been moved from by then. This
    // needs responder to be declared before socket, as members are initialised in declaration
    // order.
    Pending(QHttpServerResponder &&r, qint64 requestId)
        : responder(std::move(r))
        , socket(responder.socket())
        , id(requestId)
    { }
    bool alive() const
    {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return false;
        // The client may have gone before Qt has read the close: peek at the socket.
        char c;
        // MSG_PEEK leaves the byte for Qt to read and MSG_DONTWAIT keeps the call from blocking
        // the event loop.
        const auto n
            = ::recv(static_cast<int>(socket->socketDescriptor()), &c, 1, MSG_PEEK | MSG_DONTWAIT);
        // A result of 0 means the client closed its side. More than 0 means unread data, and
        // EAGAIN or EWOULDBLOCK means an open connection with nothing to read; both count as
        // alive.
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    }

    QHttpServerResponder responder;
    // A QPointer turns null when the socket is deleted, which alive() relies on for requests that
    // are held for long.
    QPointer<QTcpSocket> socket;
    qint64 id;
};
using PendingPtr = std::shared_ptr<Pending>;

} // namespace

class CameraSimulator::Private
{
public:
    // The uuid, state and streamer are built from the member config, since c is already moved
    // from. config must therefore stay declared before them. An empty configured uuid gets a
    // random one, which then stays the same over restarts of this object.
    Private(CameraSimulator *qq, SimulatorConfig c)
        : q(qq)
        , config(std::move(c))
        , uuid(config.uuid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces)
                                     : config.uuid)
        , state(config)
        , streamer(config)
    {
        holdTimer.setSingleShot(true);
        // The timer ends a long poll in which nothing changed: the poll is answered anyway, so the
        // client can ask again.
        QObject::connect(&holdTimer, &QTimer::timeout, q, [this] { answerHeldPoll(); });
        QObject::connect(&state, &CameraState::changed, q, [this] { onStateChanged(); });
        QObject::connect(&state, &CameraState::pictureCaptured, q,
                         [this](int n) { onPictureCaptured(n); });
        QObject::connect(&streamer, &LiveViewStreamer::framesSent, q, &CameraSimulator::framesSent);
        QObject::connect(&ssdp, &SsdpResponder::received, q,
                         [this](const QNetworkDatagram &d) { logDatagram(d); });
    }

    QUrl baseUrl() const
    {
        QUrl u;
        u.setScheme(QStringLiteral("http"));
        u.setHost(config.address.toString());
        // The port is 0 until start() has listened, so a URL made earlier does not lead to the
        // server.
        u.setPort(port);
        return u;
    }
    QUrl urlOf(const QString &path) const
    {
        QUrl u = baseUrl();
        u.setPath(path);
        return u;
    }

    bool handle(const QHttpServerRequest &request, QTcpSocket *socket);
    void handleApi(const QString &service, const QJsonObject &body, const PendingPtr &p);
    void dispatch(const QString &service, const QJsonObject &body, const PendingPtr &p);
    void dispatchOtherService(const QString &service, const QString &method, const PendingPtr &p);
    void getEvent(const QJsonArray &params, const PendingPtr &p);
    std::optional<ApiFault> takeFault(const QString &method);

    void answer(const PendingPtr &p, const QJsonArray &result, const char *member = "result");
    void answer(const PendingPtr &p, const CameraState::Answer &a);
    void answerError(const PendingPtr &p, int code, const QString &text = QString());
    QJsonArray eventAnswer(bool onlyChanges);
    void answerHeldPoll();
    void onStateChanged();
    void onPictureCaptured(int n);
    void servePostview(int n, const PendingPtr &p);
    void writePostview(int n, const PendingPtr &p);
    QJsonArray postviewResult(int n) const
    {
        return {QJsonValue(QJsonArray {urlOf(POSTVIEW_PREFIX + QString::number(n) + ".jpg").toString()})};
    }

    void logDatagram(const QNetworkDatagram &d);
    void append(const LogEntry &e)
    {
        // Stored before the signal goes out, so a slot that calls log() already finds the entry
        // there.
        log.append(e);
        Q_EMIT q->received(e);
    }

    CameraSimulator *q;
    SimulatorConfig config;
    QString uuid;
    QString error;
    quint16 port = 0;
    std::unique_ptr<SimHttpServer> server;
    CameraState state;
    LiveViewStreamer streamer;
    SsdpResponder ssdp;
    QList<LogEntry> log;
    QMap<QString, ApiFault> faults;

    // The one getEvent request being held, or null. holdTimer runs while it waits, and whoever
    // clears it must stop the timer as well.
    PendingPtr heldPoll;
    QTimer holdTimer;
    // Empty until the first getEvent answer. It holds the full slots, even when the client was
    // sent nulls for the unchanged ones.
    QJsonArray lastReported; // the slots as the last getEvent answer gave them
    // Requests from both actTakePicture and awaitTakePicture; the next captured picture answers
    // them all at once.
    std::vector<PendingPtr> pictureWaiters;
    std::vector<PendingPtr> unanswered; // NoAnswer fault: kept open until stop()
    int lastPicture = 0;
    PostviewFault postviewFault;
    // When each of the latest pictures was taken, for its postview; older ones show
    // the time they are fetched.
    QHash<int, QDateTime> takenAt;
    static constexpr int KEPT_PICTURE_TIMES = 1000;
};

// Returns false when nothing here serves the request, and true once an answer is written or a
// later one is arranged. The request is logged either way, before any fault or answer, so the log
// also shows requests that got no reply.
bool CameraSimulator::Private::handle(const QHttpServerRequest &request, QTcpSocket *socket)
{
    LogEntry e;
    e.kind = LogEntry::Kind::Http;
    e.timeMs = QDateTime::currentMSecsSinceEpoch();
    e.peer = request.remoteAddress();
    e.localAddress = socket->localAddress();
    e.bytes = request.body();
    e.httpMethod = methodName(request.method());
    e.path = request.url().path();
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    const bool get = request.method() == QHttpServerRequest::Method::Get;
    QString service;
    if (e.path.startsWith(API_PREFIX + u'/'))
        service = e.path.mid(API_PREFIX.size() + 1);
    // A GET on an API path, or a post to an unlisted service, is logged without an API method and
    // ends in the final false.
    const bool api = post && SERVICES.contains(service);
    QJsonObject body;
    if (api) {
        // A body that is not a JSON object gives an empty object here. The call still goes on,
        // with an empty method name, and can meet the "*" fault.
        body = QJsonDocument::fromJson(e.bytes).object();
        e.apiMethod = body.value(QLatin1String("method")).toString();
    }
    append(e);

    auto responder = SimHttpServer::makeResponder(request, socket);
    if (get && e.path == DESCRIPTION_PATH) {
        responder.write(DescriptionDocument::make(config, uuid, q->actionListUrl()),
                        "text/xml; charset=\"utf-8\"");
    } else if (get && e.path == STREAM_PATH) {
        streamer.open(std::move(responder));
    } else if (get && e.path.startsWith(POSTVIEW_PREFIX) && e.path.endsWith(".jpg")) {
        bool ok = false;
        // For /postview/pict7.jpg the prefix is cut to leave "7.jpg", and chopping 4 characters
        // leaves "7". No number, a number below 1 or one above the pictures taken so far is not
        // served.
        const int n = e.path.mid(POSTVIEW_PREFIX.size()).chopped(4).toInt(&ok);
        if (!ok || n < 1 || n > state.picturesTaken())
            return false;
        // The id is 0 because a picture answer is not JSON and does not repeat it.
        servePostview(n, std::make_shared<Pending>(std::move(responder), 0));
    } else if (api) {
        const QJsonValue id = body.value(QLatin1String("id"));
        // The answer repeats the request's id: 7 comes back as 7. A missing id, or one sent as a
        // string, becomes 1.
        handleApi(
            service, body,
            std::make_shared<Pending>(std::move(responder), id.isDouble() ? id.toInteger() : 1));
    } else {
        return false;
    }
    return true;
}

// Finds the fault for a call and uses up one of its turns. A fault set for the method itself goes
// before the one for "*", and only the one found is counted down.
std::optional<ApiFault> CameraSimulator::Private::takeFault(const QString &method)
{
    auto it = faults.find(method);
    if (it == faults.end())
        it = faults.find(QStringLiteral("*"));
    if (it == faults.end())
        return std::nullopt;
    // Copied first, because erasing the entry would leave the iterator invalid.
    const ApiFault f = *it;
    // With times at 2, the first call leaves 1 and the second reaches 0 and removes the entry. A
    // fault set with 0 or less is not counted and stays until it is replaced or cleared.
    if (it->times > 0 && --it->times == 0)
        faults.erase(it);
    return f;
}

// Applies a waiting fault in place of the normal answer. Faults are matched by method name alone,
// whatever the service, and before the method is checked, so even an unknown method uses up a
// turn.
void CameraSimulator::Private::handleApi(const QString &service, const QJsonObject &body,
                                         const PendingPtr &p)
{
    const QString method = body.value(QLatin1String("method")).toString();
    const std::optional<ApiFault> fault = takeFault(method);
    if (!fault) {
        dispatch(service, body, p);
        return;
    }
    qCDebug(lcSim) << "fault" << static_cast<int>(fault->kind) << "for" << method;
    switch (fault->kind) {
    case ApiFault::Kind::Delay:
        // The captured p keeps the responder alive while the timer runs. It goes to dispatch() and
        // not back here, so no second fault is taken, and the call is judged by the camera's state
        // after the delay. The client may have left meanwhile.
        QTimer::singleShot(fault->delayMs, q, [this, service, body, p] {
            if (p->alive())
                dispatch(service, body, p);
        });
        break;
    case ApiFault::Kind::CloseConnection:
        // Dropped after the status line: a client that got no byte at all resends the
        // request on a new connection (Qt's does, once), which would hide the fault.
        p->responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
        // The header promises 64 bytes but only 5 follow, so the client sees the body break off.
        p->responder.writeHeaders({{"Content-Type", "application/json"}, {"Content-Length", "64"}});
        p->responder.writeBody(QByteArrayLiteral("{\"res"));
        // abort() throws away what is still in the write buffer, so the part answer has to be
        // flushed first.
        p->socket->flush();
        p->socket->abort();
        break;
    case ApiFault::Kind::HtmlErrorPage:
        p->responder.write(QByteArrayLiteral("<html><head><title>500 Internal Server Error"
                                             "</title></head><body><h1>500 Internal Server "
                                             "Error</h1></body></html>"),
                           "text/html", QHttpServerResponder::StatusCode::InternalServerError);
        break;
    case ApiFault::Kind::Http403:
        p->responder.write(QHttpServerResponder::StatusCode::Forbidden);
        break;
    case ApiFault::Kind::MalformedJson:
        // The HTTP answer is complete and has status 200; only the JSON inside stops short, after
        // "id".
        p->responder.write(QByteArrayLiteral("{\"result\": [0], \"id\": "), "application/json");
        break;
    case ApiFault::Kind::ErrorAnswer:
        answerError(p, fault->errorCode, fault->errorText);
        break;
    case ApiFault::Kind::NoAnswer:
        // Keeping p holds the responder, and with it the open request, until stop() clears the
        // list.
        unanswered.push_back(p);
        break;
    case ApiFault::Kind::DropBeforeAnswer:
        // No byte is sent, so a client may resend the request by itself. With times at 1 and no
        // other fault that matches, the resent call is answered normally.
        p->socket->abort();
        break;
    }
}

// Answers a call as the camera would. For the camera service the checks run in a fixed order:
// unknown method (12), wrong version (14), not available now (1). An unknown method with a wrong
// version thus gives 12.
void CameraSimulator::Private::dispatch(const QString &service, const QJsonObject &body,
                                        const PendingPtr &p)
{
    const QString method = body.value(QLatin1String("method")).toString();
    const QJsonArray params = body.value(QLatin1String("params")).toArray();
    const QJsonValue version = body.value(QLatin1String("version"));
    if (service != QLatin1String("camera")) {
        dispatchOtherService(service, method, p);
        return;
    }
    if (!state.knows(method)) {
        answerError(p, 12);
        return;
    }
    // A call without a version is accepted. A version that is not a string reads as empty text and
    // is refused with 14.
    if (!version.isUndefined() && version.toString() != QLatin1String("1.0")) {
        answerError(p, 14);
        return;
    }
    if (!state.isAvailable(method)) {
        answerError(p, 1, QStringLiteral("Not Available Now"));
        return;
    }
    // The methods handled by name here need the pending request, the streamer or a URL. The others
    // go to CameraState::call(), which returns its answer at once.
    if (method == QLatin1String("getEvent")) {
        getEvent(params, p);
    } else if (method == QLatin1String("getMethodTypes")) {
        if (params.size() != 1 || !params[0].isString()) {
            answerError(p, 3);
            return;
        }
        const QString wanted = params[0].toString();
        // An empty string asks for all versions. Another version, such as "1.1", gets an empty
        // list and not an error.
        const bool known = wanted.isEmpty() || wanted == QLatin1String("1.0");
        answer(p, known ? state.methodTypes() : QJsonArray(), "results");
    } else if (method == QLatin1String("actTakePicture")) {
        if (!state.beginPicture()) {
            answerError(p, 40401);
            return;
        }
        // No answer yet: onPictureCaptured() sends it. This counts on pictureCaptured being
        // emitted after beginPicture() has returned; emitted within it, the signal would miss this
        // request.
        pictureWaiters.push_back(p);
    } else if (method == QLatin1String("awaitTakePicture")) {
        // During a capture the request joins the waiters. Otherwise it gets the last picture
        // again, or 40400 when none has been captured.
        if (state.cameraStatus() == QLatin1String("StillCapturing"))
            pictureWaiters.push_back(p);
        else if (lastPicture > 0)
            answer(p, postviewResult(lastPicture));
        else
            answerError(p, 40400);
    } else if (method == QLatin1String("startLiveview")) {
        state.setLiveViewRunning(true);
        answer(p, QJsonArray {urlOf(STREAM_PATH).toString()});
    } else if (method == QLatin1String("stopLiveview")) {
        state.setLiveViewRunning(false);
        // Ends the open streams before the answer is written.
        streamer.endAll();
        answer(p, QJsonArray {0});
    } else if (const std::optional<CameraState::Answer> a = state.call(method, params)) {
        answer(p, *a);
    } else {
        // CameraState knows the method's name but gave no answer for it, so the client is told the
        // same as for an unknown method.
        answerError(p, 12);
    }
}

// The services beside "camera" are listed in the description; they answer the little a
// client may ask them.
void CameraSimulator::Private::dispatchOtherService(const QString &service, const QString &method,
                                                    const PendingPtr &p)
{
    // Of the services that come here, system and avContent answer 12 to every method.
    const bool talks
        = service == QLatin1String("guide") || service == QLatin1String("accessControl");
    if (talks && method == QLatin1String("getVersions")) {
        answer(p, QJsonArray {QJsonValue(QJsonArray {"1.0"})});
    } else if (talks && method == QLatin1String("getMethodTypes")) {
        const QString own = service == QLatin1String("guide")
            ? QStringLiteral("getServiceProtocols")
            : QStringLiteral("actEnableMethods");
        QJsonArray entries;
        // Each entry is a name, two empty lists and the version, as in ["getVersions", [], [],
        // "1.0"].
        for (const QString &m :
             {own, QStringLiteral("getVersions"), QStringLiteral("getMethodTypes")})
            entries.append(QJsonArray {m, QJsonArray(), QJsonArray(), "1.0"});
        answer(p, entries, "results");
    } else if (service == QLatin1String("guide")
               && method == QLatin1String("getServiceProtocols")) {
        QJsonArray protocols;
        for (const QString &s : SERVICES)
            protocols.append(QJsonArray {s, QJsonArray {"xhrpost:jsonizer"}});
        answer(p, protocols);
    } else {
        answerError(p, 12);
    }
}

// Takes exactly one boolean. False answers at once with all slots; true is a long poll, which may
// be held.
void CameraSimulator::Private::getEvent(const QJsonArray &params, const PendingPtr &p)
{
    if (params.size() != 1 || !params[0].isBool()) {
        answerError(p, 3);
        return;
    }
    if (!params[0].toBool()) {
        // This also updates lastReported, so a long poll that follows waits for changes after this
        // answer.
        answer(p, eventAnswer(false));
        return;
    }
    // Only one poll can be held. A second gets 40402 while the first client is still connected; if
    // that client has gone, the new poll takes its place.
    if (heldPoll && heldPoll->alive()) {
        answerError(p, 40402);
        return;
    }
    // A change the client has not been told about yet answers at once; otherwise the
    // poll is held until something changes or longPollHoldMs has passed.
    heldPoll = p;
    // The very first poll is answered at once too, as nothing has been reported yet. heldPoll has
    // to be set by now, since answerHeldPoll() takes the request from there.
    if (lastReported.isEmpty() || state.eventSlots() != lastReported)
        answerHeldPoll();
    else
        holdTimer.start(config.longPollHoldMs);
}

// Builds the slots for an answer and records them as reported, so call it only when the answer
// will be sent.
QJsonArray CameraSimulator::Private::eventAnswer(bool onlyChanges)
{
    const QJsonArray current = state.eventSlots();
    QJsonArray out = current;
    // With A, X, C reported last and A, B, C now, the client gets null, B, null. If the hold time
    // ran out without a change, every slot is null. The loop needs lastReported to have at least
    // as many slots as the current list.
    if (onlyChanges && config.eventAnswersOnlyChanges && !lastReported.isEmpty()) {
        for (int i = 0; i < out.size(); ++i) {
            if (current[i] == lastReported[i])
                out[i] = QJsonValue::Null;
        }
    }
    // The full slots are kept, not the list with nulls, or the next comparison would find changes
    // that never happened.
    lastReported = current;
    return out;
}

void CameraSimulator::Private::answerHeldPoll()
{
    holdTimer.stop();
    // Taken out before answering, so that the place is free for the next poll. If the client has
    // gone, lastReported stays as it was and the next poll still learns of the change.
    const PendingPtr p = std::exchange(heldPoll, nullptr);
    if (p && p->alive())
        answer(p, eventAnswer(true));
}

void CameraSimulator::Private::onStateChanged()
{
    if (!heldPoll)
        return;
    // The poll of a client that has gone is dropped without marking anything as reported.
    if (!heldPoll->alive()) {
        heldPoll.reset();
        holdTimer.stop();
        return;
    }
    // The signal alone is not enough: the poll stays held unless a slot differs from what was last
    // reported.
    if (state.eventSlots() != lastReported)
        answerHeldPoll();
}

// Serves picture n, or the fault set for pictures. Unlike an API fault this one has no count and
// stays until another is set; Kind::None ends it.
void CameraSimulator::Private::servePostview(int n, const PendingPtr &p)
{
    using K = PostviewFault::Kind;
    switch (postviewFault.kind) {
    case K::None:
        writePostview(n, p);
        break;
    case K::Delay:
        QTimer::singleShot(postviewFault.delayMs, q, [this, n, p] {
            if (p->alive())
                writePostview(n, p);
        });
        break;
    case K::NotJpeg:
        p->responder.write(QByteArrayLiteral("<html><body>No picture</body></html>"), "text/html");
        break;
    case K::Truncated: {
        const QByteArray jpeg = makePostviewJpeg(n, takenAt.value(n, QDateTime::currentDateTime()),
                                                 config.jpegQuality);
        p->responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
        // The full size is announced but only the first half is sent. As with the API fault, the
        // flush must come before the abort.
        p->responder.writeHeaders({{"Content-Type", "image/jpeg"},
                                   {"Content-Length", QByteArray::number(jpeg.size())}});
        p->responder.writeBody(jpeg.left(jpeg.size() / 2));
        p->socket->flush();
        p->socket->abort();
        break;
    }
    case K::Oversized: {
        // At least 4 bytes, so the three writes below stay in range even when the fault asks for
        // 0. The rest of the body is zeros.
        QByteArray body(std::max<qint64>(4, postviewFault.bytes), '\0');
        body[0] = '\xFF';
        body[1] = '\xD8';
        body[2] = '\xFF';
        p->responder.write(body, "image/jpeg");
        break;
    }
    case K::NoAnswer:
        unanswered.push_back(p);
        break;
    case K::ManyScans:
        p->responder.write(makeManyScanJpeg(QSize(8192, 8192), MANY_SCANS), "image/jpeg");
        break;
    }
}

void CameraSimulator::Private::writePostview(int n, const PendingPtr &p)
{
    // The settings are read when the picture is fetched, while its time is that of the capture for
    // as long as takenAt has it.
    PostviewExposure exposure;
    exposure.fNumber = state.textSetting(QStringLiteral("FNumber"));
    exposure.shutterSpeed = state.textSetting(QStringLiteral("ShutterSpeed"));
    exposure.iso = state.textSetting(QStringLiteral("IsoSpeedRate"));
    p->responder.write(makePostviewJpeg(n, takenAt.value(n, QDateTime::currentDateTime()),
                                        config.jpegQuality, exposure),
                       "image/jpeg");
}

void CameraSimulator::Private::onPictureCaptured(int n)
{
    lastPicture = n;
    takenAt.insert(n, QDateTime::currentDateTime());
    // Keeps the latest 1000 times: picture 1001 removes the time of picture 1.
    takenAt.remove(n - KEPT_PICTURE_TIMES);
    const QJsonArray result = postviewResult(n);
    // The list is emptied before the first answer goes out, so a request added meanwhile waits for
    // the next picture and does not disturb this loop.
    for (const PendingPtr &p : std::exchange(pictureWaiters, {})) {
        if (p->alive())
            answer(p, result);
    }
}

// All JSON answers end here, and one whose client has gone is dropped silently. member goes into
// the text unescaped, so it must be a plain name.
void CameraSimulator::Private::answer(const PendingPtr &p, const QJsonArray &result,
                                      const char *member)
{
    if (!p->alive())
        return;
    const QByteArray value = QJsonDocument(result).toJson(QJsonDocument::Compact);
    const QByteArray id = QByteArray::number(p->id);
    const QByteArray name = QByteArray("\"") + member + "\":";
    // Put together by hand because QJsonObject sorts its keys and could not give both orders. For
    // id 7 and result [0] the text is {"result":[0],"id":7}, or {"id":7,"result":[0]} with
    // idMemberFirst.
    const QByteArray text = config.idMemberFirst ? "{\"id\":" + id + ',' + name + value + '}'
                                                 : '{' + name + value + ",\"id\":" + id + '}';
    p->responder.write(text, "application/json");
}

void CameraSimulator::Private::answer(const PendingPtr &p, const CameraState::Answer &a)
{
    if (a.errorCode != 0)
        answerError(p, a.errorCode, a.errorText);
    else
        answer(p, a.result);
}

void CameraSimulator::Private::answerError(const PendingPtr &p, int code, const QString &text)
{
    // An error is the pair of code and text, such as "error":[1,"Not Available Now"]. Without a
    // text of its own, the code's standard text from CameraState is used.
    answer(p, QJsonArray {code, text.isEmpty() ? CameraState::errorText(code) : text}, "error");
}

void CameraSimulator::Private::logDatagram(const QNetworkDatagram &d)
{
    LogEntry e;
    e.kind = LogEntry::Kind::Datagram;
    e.timeMs = QDateTime::currentMSecsSinceEpoch();
    e.peer = d.senderAddress();
    e.localAddress = d.destinationAddress();
    e.bytes = d.data();
    append(e);
}

CameraSimulator::CameraSimulator(SimulatorConfig config, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, std::move(config)))
{ }

CameraSimulator::~CameraSimulator()
{
    // Stopped here while all of Private still exists, so held requests are let go before its
    // members are destroyed.
    stop();
}

// Can be called again to restart, as it stops first. On failure it returns false, with the server
// gone and the reason for errorString() if listening failed.
bool CameraSimulator::start()
{
    stop();
    d->error.clear();
    d->server = std::make_unique<SimHttpServer>(
        [this](const QHttpServerRequest &r, QTcpSocket *s) { return d->handle(r, s); });
    // A restart asks for the port used before, so addresses a client already holds stay valid.
    // After a failed listen the port is 0 and the next try uses the configured one.
    const quint16 wanted = d->port != 0 ? d->port : d->config.httpPort;
    d->port = d->server->listen(d->config.address, wanted);
    if (d->port == 0) {
        d->error = QStringLiteral("cannot listen on %1:%2")
                       .arg(d->config.address.toString())
                       .arg(wanted);
        d->server.reset();
        return false;
    }
    // Must come after listen(), since the address given out over SSDP contains the port.
    d->ssdp.setAnswer(descriptionUrl(), d->uuid);
    if (d->config.ssdpEnabled && !d->ssdp.start(d->config.ssdpInterfaceAddress, &d->error)) {
        d->server.reset();
        return false;
    }
    qCDebug(lcSim) << "camera at" << descriptionUrl();
    return true;
}

// Lets go of every held request without answering it. The port, log, faults and last reported
// slots are kept for a later start().
void CameraSimulator::stop()
{
    d->holdTimer.stop();
    d->heldPoll.reset();
    d->pictureWaiters.clear();
    d->unanswered.clear();
    d->streamer.stop();
    d->state.stop();
    d->ssdp.stop();
    // The server goes last, after the responders that write to its connections have been released.
    d->server.reset();
}

QString CameraSimulator::errorString() const
{
    return d->error;
}

// 0 before the first successful listen. After stop() it still gives the last port, so it does not
// tell whether the server is running.
quint16 CameraSimulator::httpPort() const
{
    return d->port;
}

QUrl CameraSimulator::descriptionUrl() const
{
    return d->urlOf(DESCRIPTION_PATH);
}

// The base address alone: a client adds the service name, as in /camapi/camera, which is the form
// handle() expects.
QUrl CameraSimulator::actionListUrl() const
{
    return d->urlOf(API_PREFIX);
}

QUrl CameraSimulator::cameraEndpointUrl() const
{
    return d->urlOf(API_PREFIX + QStringLiteral("/camera"));
}

// Replaces an earlier fault for the same method, including its remaining count. The method "*"
// stands for those without a fault of their own.
void CameraSimulator::setApiFault(const QString &method, const ApiFault &fault)
{
    d->faults.insert(method, fault);
}

void CameraSimulator::clearApiFaults()
{
    // Affects later calls only. Requests already held by NoAnswer stay open until stop(), and a
    // delay already running still ends in its answer.
    d->faults.clear();
}

void CameraSimulator::setPostviewFault(const PostviewFault &fault)
{
    d->postviewFault = fault;
}

void CameraSimulator::setStreamFault(const StreamFault &fault)
{
    d->streamer.setFault(fault);
}

void CameraSimulator::setLiveViewScene(SimulatorConfig::Scene scene)
{
    d->streamer.setScene(scene);
}

SimulatorConfig::Scene CameraSimulator::liveViewScene() const
{
    return d->streamer.scene();
}

void CameraSimulator::setSsdpAnswerStyle(SsdpAnswerStyle style)
{
    d->ssdp.setStyle(style);
}

void CameraSimulator::setSsdpAnswerDelayMs(int ms)
{
    d->ssdp.setDelayMs(ms);
}

void CameraSimulator::leaveRemoteShooting()
{
    d->state.setInRemoteShooting(false);
}

void CameraSimulator::setPictureConfirmMs(int ms)
{
    d->state.setPictureConfirmMs(ms);
}

QString CameraSimulator::cameraStatus() const
{
    return d->state.cameraStatus();
}

QString CameraSimulator::shootMode() const
{
    return d->state.shootMode();
}

void CameraSimulator::setShootMode(const QString &mode)
{
    d->state.setShootMode(mode);
}

QString CameraSimulator::exposureMode() const
{
    return d->state.textSetting(QStringLiteral("ExposureMode"));
}

int CameraSimulator::exposureCompensation() const
{
    return d->state.exposureCompensation();
}

QString CameraSimulator::isoSpeedRate() const
{
    return d->state.textSetting(QStringLiteral("IsoSpeedRate"));
}

QString CameraSimulator::whiteBalanceMode() const
{
    return d->state.whiteBalanceMode();
}

bool CameraSimulator::isInRemoteShooting() const
{
    return d->state.isInRemoteShooting();
}

bool CameraSimulator::isLiveViewRunning() const
{
    return d->state.isLiveViewRunning();
}

int CameraSimulator::zoomPosition() const
{
    return d->state.zoomPosition();
}

int CameraSimulator::picturesTaken() const
{
    return d->state.picturesTaken();
}

void CameraSimulator::setTouchFocusSucceeds(bool succeeds)
{
    d->state.setTouchFocusSucceeds(succeeds);
}

std::optional<QPointF> CameraSimulator::touchFocusPosition() const
{
    return d->state.touchFocusPosition();
}

QString CameraSimulator::focusStatus() const
{
    return d->state.focusStatus();
}

QStringList CameraSimulator::availableApiList() const
{
    return d->state.availableApiList();
}

int CameraSimulator::liveViewStreamCount() const
{
    return d->streamer.streamCount();
}

QList<LogEntry> CameraSimulator::log() const
{
    return d->log;
}

// Chooses by path, so with an empty apiMethod the result also has requests that were not valid API
// posts, such as a GET on an API path. Entries stay in the order they arrived.
QList<LogEntry> CameraSimulator::apiRequests(const QString &apiMethod) const
{
    QList<LogEntry> out;
    for (const LogEntry &e : d->log) {
        if (e.kind == LogEntry::Kind::Http && e.path.startsWith(API_PREFIX + u'/')
            && (apiMethod.isEmpty() || e.apiMethod == apiMethod))
            out.append(e);
    }
    return out;
}

QList<LogEntry> CameraSimulator::datagrams() const
{
    QList<LogEntry> out;
    for (const LogEntry &e : d->log) {
        if (e.kind == LogEntry::Kind::Datagram)
            out.append(e);
    }
    return out;
}

void CameraSimulator::clearLog()
{
    d->log.clear();
}

} // namespace camsim
