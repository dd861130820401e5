#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// A camera's parsed UPnP device description: the document as fetched, plus the
// remote-API endpoint read from its vendor block.
class DeviceDescription
{
public:
    static constexpr const char *SERVICE_TYPE_CAMERA = "camera";

    DeviceDescription() = default;
    // nullopt when the document is not well-formed XML or has no root element, and when it
    // is no camera's: not UTF-8 (a byte-order mark other than UTF-8's, a declared encoding
    // other than "utf-8" or "us-ascii", a byte 0), a document type declaration, nesting,
    // elements or attributes beyond a small limit.
    static std::optional<DeviceDescription> parse(const QByteArray &xml);

    QByteArray xml() const { return m_xml; }
    // ActionList_URL of the first "camera" service + "/camera"; nullopt when there is none.
    std::optional<QString> cameraEndpointUrl() const { return m_cameraEndpoint; }
    // Every service type with its ActionList_URL, in document order.
    QList<QPair<QString, QString>> services() const { return m_services; }
    // The device's friendlyName, trimmed, at most MAX_FRIENDLY_NAME characters; empty when none.
    QString friendlyName() const { return m_friendlyName; }
    static constexpr int MAX_FRIENDLY_NAME = 64;

private:
    QByteArray m_xml;
    QList<QPair<QString, QString>> m_services;
    std::optional<QString> m_cameraEndpoint;
    QString m_friendlyName;
};
