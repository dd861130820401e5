/*
 * Passes each parsed request to the handler given at construction and answers 404 when that
 * handler declines it.
 */
#include "SimHttpServer.h"

namespace camsim {

SimHttpServer::SimHttpServer(Handler handler, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_handler(std::move(handler))
{ }

// False makes Qt call missingHandler; true means the handler has taken the request over.
bool SimHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    return m_handler(request, socket);
}

void SimHttpServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace camsim
