#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Writes a picture into a file named by the local date and time.
class ImageFileUtil
{
public:
    static constexpr const char *FILE_NAME_PATTERN = "YYYYMMDD_JJNNSS";
    // Pictures saved in the same second get "_1", "_2", ... before the extension; after
    // this many the save fails rather than ever overwriting a picture.
    static constexpr int MAX_NAME_SUFFIX = 999;

    // Returns the written file's path, or nullopt when nothing was written: no (or empty)
    // bytes, a folder that cannot be made, a `fileName` that is taken or would leave the
    // folder, or a failed write. A given `fileName` is used unchanged (no extension added).
    static std::optional<QString> saveByteArray(const QByteArray &bytes, bool isJpeg = false,
                                                const std::optional<QString> &toDirectory = {},
                                                const std::optional<QString> &fileName = {});
    // Writes under `baseName` + `extension` (a plain name, e.g. the camera's own), or the
    // first free of baseName_1, baseName_2, ... when that is taken; nullopt as above.
    static std::optional<QString> saveByteArrayAs(const QByteArray &bytes, const QString &baseName,
                                                  const QString &extension,
                                                  const std::optional<QString> &toDirectory = {});
    // Takes the first free date-and-time name with `extension` (".mp4") by creating it
    // empty, for a file written later in one piece over it; nullopt as above.
    static std::optional<QString> reserveDatedFile(const QString &extension,
                                                   const std::optional<QString> &toDirectory = {});
};
