#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// The last step of both live view captures: write the picture into the picture folder,
// ask for a media scan of the file and tell the user with a short toast.
class CapturedPicture
{
public:
    static constexpr const char *JPEG_MIME_TYPE = "image/jpeg";
    static constexpr const char *PNG_MIME_TYPE = "image/png";

    // The written file's path, or nullopt (then "SAVE_CAPTURE_IMAGE_FAIL" was shown).
    static std::optional<QString> save(const QByteArray &bytes, bool isJpeg);
};
