/*
 * Stores picture bytes in a folder without replacing a file that is already there. The public
 * functions share one path: check the input, make the folder, settle on a name, create the file in
 * new-only mode, then write. A name given to saveByteArray is tried once, while dated names and
 * those of saveByteArrayAs move on to numbered variants when taken. Failures are logged where they
 * happen, except empty bytes in saveByteArray, and reach the caller as nullopt. No state is kept
 * between calls.
 */
#include "ImageFileUtil.h"

#include "DateUtil.h"
#include "FixedValues.h"
#include "PlatformLogging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {
// A name from outside must stay a plain name inside the folder.
bool isPlainFileName(const QString &name)
{
    // Both separators are refused on every platform, so "a/b.jpg" and "a\b.jpg" fail alike, as do
    // "." and "..", which name folders.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// NewOnly makes taking the name and creating the file one step, so a picture saved at the
// same moment elsewhere is never overwritten.
bool openNew(QFile &file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

// Expects `file` open and freshly created by openNew, since a failure deletes it; on return it is
// closed either way.
bool writeAll(QFile &file, const QByteArray &bytes)
{
    // A short write counts as failure, and flush() brings out errors that buffering would hide.
    // The result is kept before close(), which can reset the file's error state.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (written && file.error() == QFileDevice::NoError)
        return true;
    qCWarning(lcSetting) << "ImageFileUtil.saveByteArray: cannot write" << file.fileName()
                         << file.errorString();
    // Leaves no truncated picture behind and frees the name again.
    file.remove();
    return false;
}

// Creates the first of base, base_1, base_2, ... that is free, opened for writing in
// `file`; false once every name up to MAX_NAME_SUFFIX is taken or the folder refuses.
bool openUnderFreeName(const QDir &dir, const QString &base, const QString &extension, QFile &file)
{
    // With base "IMG" and extension ".jpg" the tries run IMG.jpg, IMG_1.jpg, up to IMG_999.jpg:
    // 1000 names in all.
    for (int suffix = 0; suffix <= ImageFileUtil::MAX_NAME_SUFFIX; ++suffix) {
        const QString name = suffix == 0
            ? base + extension
            : base + QLatin1Char('_') + QString::number(suffix) + extension;
        file.setFileName(dir.filePath(name));
        if (openNew(file))
            return true;
        // A failed open has two causes. If the file exists the name is taken and the next suffix
        // is tried; if not, creation itself failed, so the loop ends at once.
        if (!file.exists()) {
            qCWarning(lcSetting) << "ImageFileUtil.saveByteArray: cannot create" << file.fileName()
                                 << file.errorString();
            return false;
        }
    }
    qCWarning(lcSetting) << "ImageFileUtil.saveByteArray: every name taken for" << base;
    return false;
}

std::optional<QString> saveUnderFreeName(const QDir &dir, const QString &base,
                                         const QString &extension, const QByteArray &bytes)
{
    QFile file;
    if (!openUnderFreeName(dir, base, extension, file))
        return std::nullopt;
    return writeAll(file, bytes) ? std::optional<QString>(file.fileName()) : std::nullopt;
}
} // namespace

std::optional<QString> ImageFileUtil::saveByteArray(const QByteArray &bytes, bool isJpeg,
                                                    const std::optional<QString> &toDirectory,
                                                    const std::optional<QString> &fileName)
{
    if (bytes.isEmpty())
        return std::nullopt;
    // Checked before the folder is made, so a refused name leaves no new folder behind.
    if (fileName && !isPlainFileName(*fileName)) {
        qCWarning(lcSetting) << "ImageFileUtil.saveByteArray: refused file name" << *fileName;
        return std::nullopt;
    }
    const QString folder = toDirectory ? *toDirectory : FixedValues::androidImageSaveDirectory();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcSetting) << "ImageFileUtil.saveByteArray: cannot create" << folder;
        return std::nullopt;
    }
    const QDir dir(folder);

    // The caller asked for exactly this name, so a taken one fails instead of getting a suffix.
    if (fileName) {
        QFile file(dir.filePath(*fileName));
        if (!openNew(file)) {
            qCWarning(lcSetting) << "ImageFileUtil.saveByteArray: cannot create" << file.fileName()
                                 << file.errorString();
            return std::nullopt;
        }
        return writeAll(file, bytes) ? std::optional<QString>(file.fileName()) : std::nullopt;
    }

    // The flag alone picks the extension; the bytes are not inspected.
    const QString extension = QLatin1String(isJpeg ? ".jpg" : ".png");
    const QString base
        = DateUtil::formatDate(QDateTime::currentDateTime(), QLatin1String(FILE_NAME_PATTERN));
    return saveUnderFreeName(dir, base, extension, bytes);
}

std::optional<QString> ImageFileUtil::saveByteArrayAs(const QByteArray &bytes,
                                                      const QString &baseName,
                                                      const QString &extension,
                                                      const std::optional<QString> &toDirectory)
{
    // The joined name is checked, so a separator in either part is caught.
    if (bytes.isEmpty() || !isPlainFileName(baseName + extension)) {
        qCWarning(lcSetting) << "ImageFileUtil.saveByteArrayAs: refused file name"
                             << baseName + extension;
        return std::nullopt;
    }
    const QString folder = toDirectory ? *toDirectory : FixedValues::androidImageSaveDirectory();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcSetting) << "ImageFileUtil.saveByteArrayAs: cannot create" << folder;
        return std::nullopt;
    }
    return saveUnderFreeName(QDir(folder), baseName, extension, bytes);
}

std::optional<QString> ImageFileUtil::reserveDatedFile(const QString &extension,
                                                       const std::optional<QString> &toDirectory)
{
    const QString folder = toDirectory ? *toDirectory : FixedValues::androidImageSaveDirectory();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcSetting) << "ImageFileUtil.reserveDatedFile: cannot create" << folder;
        return std::nullopt;
    }
    const QString base
        = DateUtil::formatDate(QDateTime::currentDateTime(), QLatin1String(FILE_NAME_PATTERN));
    QFile file;
    if (!openUnderFreeName(QDir(folder), base, extension, file))
        return std::nullopt;
    // The empty file stays on disk and keeps the name taken for later searches; nothing here
    // removes it if the caller never writes to it.
    file.close();
    return file.fileName();
}
