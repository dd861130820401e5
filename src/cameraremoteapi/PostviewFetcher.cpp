/*
 * Takes the postview address out of a picture answer, downloads it and hands the JPEG to the
 * decoder, then emits the result as a Picture. Control runs from onApiCallEvent through fetch,
 * onFinished and take to onDecoded, which starts the waiting URL, if there is one. m_request marks
 * a running download and m_decoding a running decode; each is emptied before the next step begins,
 * so a late result finds nothing to belong to. Every failure path also ends in fetchWaiting, or a
 * waiting picture would be stuck.
 */
#include "PostviewFetcher.h"

#include "Device.h"
#include "HttpExchange.h"
#include "Logging.h"
#include "event/ApiCallEvent.h"

#include <QJsonArray>
#include <QRegularExpression>

PostviewFetcher::PostviewFetcher(QObject *parent)
    : QObject(parent)
{
    m_decoder.setArea(QSizeF(SHOWN_SIDE, SHOWN_SIDE), false);
    connect(&m_decoder, &JpegDecoder::decoded, this, &PostviewFetcher::onDecoded);
    // A failed decode arrives as a null image, so both outcomes free m_decoding in the same place.
    connect(&m_decoder, &JpegDecoder::failed, this, [this] { onDecoded(QImage()); });
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(POSTVIEW_DEADLINE);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        qCDebug(lcDevice) << "PostviewFetcher.onDeadline";
        // Not forceStop, which would also drop the waiting URL that is fetched next.
        abandon();
        fetchWaiting();
    });
}

PostviewFetcher::~PostviewFetcher()
{
    abandon();
}

void PostviewFetcher::setDevice(Device *device)
{
    // The live connection is required too, so a call with nullptr always reaches forceStop, even
    // when m_device became null because the device was destroyed.
    if (device == m_device && m_connection)
        return;
    forceStop();
    disconnect(m_connection);
    m_device = device;
    if (device)
        m_connection
            = connect(device, &Device::apiCallEvent, this, &PostviewFetcher::onApiCallEvent);
}

void PostviewFetcher::forceStop()
{
    m_waiting.reset();
    abandon();
}

void PostviewFetcher::abandon()
{
    m_decoder.cancel();
    m_decoding.reset();
    m_deadline.stop();
    if (HttpExchange *request = m_request.data()) {
        // Cleared before the abort, so that anything the request still reports is turned away by
        // the comparison in onFinished.
        m_request.clear();
        request->abort();
        request->deleteLater();
    }
}

std::optional<QUrl> PostviewFetcher::postviewUrl(const ApiCallEvent &event)
{
    const QJsonValue first = event.result().toArray().first();
    const QString text = first.isArray() ? first.toArray().first().toString() : first.toString();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool PostviewFetcher::isCameraUrl(const QUrl &url, const Device &device)
{
    return url.scheme() == QLatin1String("http") && url.userInfo().isEmpty()
        && device.isCameraAddress(url);
}

std::optional<QString> PostviewFetcher::fileNameOf(const QUrl &url)
{
    // Letters, digits, '-', '_' and inner dots only: the name goes into a folder of
    // the user's pictures and must not leave it or hide itself.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    // Decoded first, so the replacement sees real characters instead of percent escapes:
    // "%2EDSC%2001.JPG" becomes ".DSC 01.JPG", then ".DSC_01.JPG", then "DSC_01.JPG".
    QString name = url.fileName(QUrl::FullyDecoded);
    name.replace(unsafe, QStringLiteral("_"));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // The cut can take the suffix with it; ".jpg" is then added below, so a result can be 104
    // characters long.
    name.truncate(100);
    static const QRegularExpression jpegSuffix(QStringLiteral("\\.jpe?g$"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString base = name;
    base.remove(jpegSuffix);
    while (base.endsWith(QLatin1Char('.')))
        base.chop(1);
    if (base.isEmpty())
        return std::nullopt;
    return name.contains(jpegSuffix) ? name : base + QStringLiteral(".jpg");
}

void PostviewFetcher::onApiCallEvent(const ApiCallEvent &event)
{
    if (!event.success
        || (event.type != QLatin1String(ApiCallEvent::ACT_TAKE_PICTURE)
            && event.type != QLatin1String(ApiCallEvent::AWAIT_TAKE_PICTURE)))
        return;
    const std::optional<QUrl> url = postviewUrl(event);
    if (!url || !m_device || !isCameraUrl(*url, *m_device)) {
        qCDebug(lcDevice) << "PostviewFetcher.onApiCallEvent: no postview to fetch";
        return;
    }
    if (isFetching()) {
        m_waiting = *url;
        return;
    }
    fetch(*url);
}

void PostviewFetcher::fetch(const QUrl &url)
{
    qCDebug(lcDevice).noquote() << "PostviewFetcher.fetch" << url.toDisplayString();
    auto *request = new HttpExchange(HttpExchange::Method::Get, url, {}, MAX_POSTVIEW_BYTES, this);
    request->setIdleTimeout(POSTVIEW_TIMEOUT);
    connect(request, &HttpExchange::answered, this,
            [this, request](const QByteArray &body) { onFinished(request, &body); });
    connect(request, &HttpExchange::failed, this, [this, request](const QString &message) {
        qCDebug(lcDevice).noquote() << "PostviewFetcher.onFinished: failed" << message;
        onFinished(request, nullptr);
    });
    // Set before start(), since onFinished ignores a request that is not the current one.
    m_request = request;
    m_deadline.start();
    request->start();
}

// `body`: nullptr when the request failed.
void PostviewFetcher::onFinished(HttpExchange *request, const QByteArray *body)
{
    if (request != m_request)
        return;
    m_deadline.stop();
    m_request.clear();
    // Deletion waits for the event loop, so status() and url() can still be read below.
    request->deleteLater();
    const int status = request->status();
    if (!body || status != 200 || body->size() > MAX_POSTVIEW_BYTES) {
        qCDebug(lcDevice) << "PostviewFetcher.onFinished: failed" << status;
        fetchWaiting();
        return;
    }
    take(*body, fileNameOf(request->url()).value_or(QString()));
}

void PostviewFetcher::take(const QByteArray &jpeg, const QString &fileName)
{
    m_decoder.cancel();
    // Filled before the decode starts, because onDecoded discards a result when this is empty.
    m_decoding = Picture {jpeg, QImage(), fileName};
    m_decoder.decodeShared(jpeg);
}

void PostviewFetcher::onDecoded(const QImage &image)
{
    // Emptied before the signal, so a handler may call take() or forceStop() without its new state
    // being overwritten here.
    std::optional<Picture> picture = std::exchange(m_decoding, std::nullopt);
    if (!picture)
        return;
    if (image.isNull()) {
        qCDebug(lcDevice) << "PostviewFetcher.onDecoded: not a usable JPEG";
    } else {
        picture->image = image;
        Q_EMIT pictureFetched(*picture);
    }
    // A handler may have stopped the fetcher or started another picture.
    if (!isFetching())
        fetchWaiting();
}

void PostviewFetcher::fetchWaiting()
{
    if (const std::optional<QUrl> next = std::exchange(m_waiting, std::nullopt))
        fetch(*next);
}
