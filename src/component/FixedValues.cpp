#include "FixedValues.h"

#include "PlatformLogging.h"

#include <QDir>
#include <QStandardPaths>

static QString documentsFolder(const char *subPath)
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        + QLatin1String(subPath);
    // A folder that cannot be made shows up when the caller writes into it.
    if (!QDir().mkpath(path))
        qCWarning(lcSetting) << "FixedValues: cannot create" << path;
    return path;
}

QString FixedValues::androidImageSaveDirectory()
{
    return documentsFolder(IMAGE_SAVE_DIRECTORY_PATH);
}

QString FixedValues::androidDataSaveDirectory()
{
    return documentsFolder(DATA_SAVE_DIRECTORY_PATH);
}
