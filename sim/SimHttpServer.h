#pragma once
// The simulator's HTTP front: Qt HTTP Server does the parsing, every request goes to one
// handler, which may answer at once, later (long poll, delays) or never.
#include <QAbstractHttpServer>
#include <QHttpServerResponder>
#include <functional>

namespace camsim {

class SimHttpServer : public QAbstractHttpServer
{
public:
    using Handler = std::function<bool(const QHttpServerRequest &, QTcpSocket *)>;

    explicit SimHttpServer(Handler handler, QObject *parent = nullptr);

    using QAbstractHttpServer::makeResponder;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Handler m_handler;
};

} // namespace camsim
