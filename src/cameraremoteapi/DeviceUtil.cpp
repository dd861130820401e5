#include "DeviceUtil.h"

#include <QSysInfo>

bool DeviceUtil::isIOSDevice(const QString &manufacturer)
{
    return manufacturer.toLower().contains(QLatin1String("ios"));
}

bool DeviceUtil::isIOSDevice()
{
    return isIOSDevice(QSysInfo::productType());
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
    return jpegRefreshInterval(QSysInfo::productType(), QSysInfo::prettyProductName());
}
