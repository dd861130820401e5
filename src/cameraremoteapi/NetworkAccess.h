#pragma once
#include <QtGlobal>

class QByteArray;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The application's one HTTP client, shared by the camera link and the live view.
QNetworkAccessManager *networkAccessManager();
// Puts `manager` in place of this thread's client (nullptr: back to the built-in one),
// so that fuzzing can answer every request without a network. The caller keeps it.
void setNetworkAccessManager(QNetworkAccessManager *manager);

// Aborts `reply` once more than `maxBytes` of body have come, so that no peer on the
// network can fill the memory; the reply then finishes with OperationCanceledError.
// A body that arrives whole in one piece is only seen at the end: check it there too.
void abortBeyond(QNetworkReply *reply, qint64 maxBytes);

// Aborts `reply` when it has not finished `deadlineMs` after now. An idle time-out
// alone lets a peer that drips a byte just inside it hold a request open for ever.
void abortAfter(QNetworkReply *reply, int deadlineMs);

// Posts `body` so that it goes on the wire at most once. Qt resends a request whose
// connection drops before the first answer byte, rewinding the upload to do so; an
// upload that cannot be rewound turns that resend into ContentReSendError instead.
// For calls with an effect on the camera (a picture, a setting), where a second
// delivery would be a second effect.
QNetworkReply *postOnce(QNetworkRequest request, const QByteArray &body);
