#pragma once
#include <QtGlobal>

class QNetworkAccessManager;
class QNetworkReply;

// The application's one HTTP client, shared by the camera link and the live view.
QNetworkAccessManager *networkAccessManager();
// Puts `manager` in place of this thread's client (nullptr: back to the built-in one),
// so that fuzzing can answer every request without a network. The caller keeps it.
void setNetworkAccessManager(QNetworkAccessManager *manager);

// Aborts `reply` once more than `maxBytes` of body have come, so that no peer on the
// network can fill the memory; the reply then finishes with OperationCanceledError.
// A body that arrives whole in one piece is only seen at the end: check it there too.
void abortBeyond(QNetworkReply *reply, qint64 maxBytes);
