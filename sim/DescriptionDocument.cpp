/*
 * Builds the device description XML in one forward pass of a stream writer: device identity first,
 * then a vendor block listing the services. Nothing is kept between calls, so the config, uuid and
 * URL passed in determine the result. Element order follows call order, and namespace declarations
 * must come just before the element that is to carry them.
 */
#include "DescriptionDocument.h"

#include <QXmlStreamWriter>

namespace camsim::DescriptionDocument {

namespace {
const QString UPNP_NS = QStringLiteral("urn:schemas-upnp-org:device-1-0");
const QString AV_NS = QStringLiteral("urn:schemas-sony-com:av");
} // namespace

QByteArray make(const SimulatorConfig &config, const QString &uuid, const QUrl &actionListUrl)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(!config.descriptionOnOneLine);
    w.writeStartDocument(QStringLiteral("1.0"));
    w.writeDefaultNamespace(UPNP_NS);
    const bool onRoot = config.avPrefix == SimulatorConfig::AvPrefix::OnRoot;
    // No element is open yet, so the declaration lands on the root start tag written next.
    if (onRoot)
        w.writeNamespace(AV_NS, QStringLiteral("av"));
    w.writeStartElement(UPNP_NS, QStringLiteral("root"));
    w.writeStartElement(UPNP_NS, QStringLiteral("specVersion"));
    w.writeTextElement(UPNP_NS, QStringLiteral("major"), QStringLiteral("1"));
    w.writeTextElement(UPNP_NS, QStringLiteral("minor"), QStringLiteral("0"));
    w.writeEndElement();
    w.writeStartElement(UPNP_NS, QStringLiteral("device"));
    w.writeTextElement(UPNP_NS, QStringLiteral("deviceType"),
                       QStringLiteral("urn:schemas-upnp-org:device:Basic:1"));
    w.writeTextElement(UPNP_NS, QStringLiteral("friendlyName"), config.model);
    w.writeTextElement(UPNP_NS, QStringLiteral("modelName"), config.model);
    // The uuid is expected bare; one that already had the prefix would get it twice.
    w.writeTextElement(UPNP_NS, QStringLiteral("UDN"), QStringLiteral("uuid:") + uuid);
    // The UDN element has closed the device start tag, so this declaration goes to the next
    // element, X_ScalarWebAPI_DeviceInfo.
    if (!onRoot)
        w.writeNamespace(AV_NS, QStringLiteral("av"));
    w.writeStartElement(AV_NS, QStringLiteral("X_ScalarWebAPI_DeviceInfo"));
    w.writeTextElement(AV_NS, QStringLiteral("X_ScalarWebAPI_Version"), QStringLiteral("1.0"));
    w.writeStartElement(AV_NS, QStringLiteral("X_ScalarWebAPI_ServiceList"));
    QStringList services {QStringLiteral("guide"), QStringLiteral("accessControl"),
                          QStringLiteral("camera"), QStringLiteral("system"),
                          QStringLiteral("avContent")};
    // Without the camera entry four services remain, in the same order.
    if (!config.describeCameraService)
        services.removeAll(QStringLiteral("camera"));
    for (const QString &s : services) {
        w.writeStartElement(AV_NS, QStringLiteral("X_ScalarWebAPI_Service"));
        w.writeTextElement(AV_NS, QStringLiteral("X_ScalarWebAPI_ServiceType"), s);
        // Each service gets the same URL, with no service name appended.
        w.writeTextElement(AV_NS, QStringLiteral("X_ScalarWebAPI_ActionList_URL"),
                           actionListUrl.toString());
        w.writeEmptyElement(AV_NS, QStringLiteral("X_ScalarWebAPI_AccessType"));
        w.writeEndElement();
    }
    // Also closes the four elements still open: service list, device info, device and root.
    w.writeEndDocument();
    return out;
}

} // namespace camsim::DescriptionDocument
