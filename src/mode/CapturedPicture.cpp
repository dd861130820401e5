/*
 * Writes picture bytes to a file, then hands its absolute path to the media scanner and shows a
 * toast; a failed write ends early with a failure toast and nullopt.
 */
#include "CapturedPicture.h"

#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "ane/intent/IntentANE.h"
#include "component/I18n.h"
#include "component/ImageFileUtil.h"

#include <QFileInfo>

std::optional<QString> CapturedPicture::save(const QByteArray &bytes, bool isJpeg)
{
    IntentANE *bridge = SorvaneAndroid::getIntentANE();
    const std::optional<QString> file = ImageFileUtil::saveByteArray(bytes, isJpeg);
    if (!file) {
        qCDebug(lcMode) << "CapturedPicture.save: nothing written," << bytes.size() << "bytes";
        bridge->callToastMakeText(I18n::text(QStringLiteral("SAVE_CAPTURE_IMAGE_FAIL")), false);
        return std::nullopt;
    }
    const QString path = QFileInfo(*file).absoluteFilePath();
    qCDebug(lcMode) << "CapturedPicture.save" << path;
    // The MIME type follows isJpeg, the same flag saveByteArray received, so file and type stay in
    // step.
    bridge->callMediaScannerConnectionScanFile(
        path, QLatin1String(isJpeg ? JPEG_MIME_TYPE : PNG_MIME_TYPE));
    bridge->callToastMakeText(I18n::text(QStringLiteral("SAVE_CAPTURE_IMAGE_COMPLETE")), false);
    return path;
}
