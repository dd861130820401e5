/*
 * Chooses a refresh interval from platform descriptions, shortens text for labels and matches a
 * URL's host against a known address. It keeps no state: the interval without arguments feeds this
 * machine's descriptions to the one with them, and namesHost() builds on hostAddress().
 */
#include "DeviceUtil.h"

#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <sys/utsname.h>
#endif

bool DeviceUtil::isIOSDevice(const QString &manufacturer)
{
    return manufacturer.toLower().contains(QLatin1String("ios"));
}

int DeviceUtil::jpegRefreshInterval(const QString &manufacturer, const QString &osDescription)
{
    if (!isIOSDevice(manufacturer))
        return 100;
    if (osDescription.contains(QLatin1String("iPhone6,1")))
        return 100;
    if (osDescription.contains(QLatin1String("iPhone3,1")))
        return 400;
    return 200;
}

int DeviceUtil::jpegRefreshInterval()
{
    // The product name says "iOS 16.4"; the hardware model ("iPhone6,1") is the machine's.
    QString os = QSysInfo::prettyProductName();
#ifdef Q_OS_UNIX
    utsname names {};
    // Should uname() fail, no model is appended and an iOS device gets the general 200 ms.
    if (uname(&names) == 0)
        os += QLatin1Char(' ') + QString::fromLatin1(names.machine);
#endif
    return jpegRefreshInterval(QSysInfo::productType(), os);
}

QString DeviceUtil::displayText(const QString &text)
{
    if (text.size() <= MAX_DISPLAY_TEXT_LENGTH)
        return text;
    qsizetype keep = MAX_DISPLAY_TEXT_LENGTH - 1;
    // The ellipsis needs one place: 100 characters become 63 plus it, or 62 plus it when the 63rd
    // opens a surrogate pair.
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

std::optional<QHostAddress> DeviceUtil::hostAddress(const QUrl &url)
{
    const QString host = url.host();
    if (host == QLatin1String("localhost"))
        return QHostAddress(QHostAddress::LocalHost);
    // Only parses literals, with no DNS lookup; other names leave the address null.
    const QHostAddress address(host);
    if (address.isNull())
        return std::nullopt;
    return address;
}

bool DeviceUtil::namesHost(const QUrl &url, const QHostAddress &address)
{
    const std::optional<QHostAddress> named = hostAddress(url);
    // A null address matches nothing, and `named` is tested before it is dereferenced.
    return url.isValid() && named && !address.isNull()
        && named->isEqual(address,
                          QHostAddress::ConvertV4MappedToIPv4 | QHostAddress::ConvertLocalHost);
}
