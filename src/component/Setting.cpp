/*
 * Loads three settings from one AMF 3 file when the store is created and writes the whole object
 * back on each setter call. The typed fields hold the values in use, while m_root keeps the
 * decoded object with its other members; save() copies the fields into it and encodes it. open()
 * runs first and settles whether writing is allowed: an unreadable file is moved aside, and if
 * that fails m_mayWrite blocks saving for the rest of the run.
 */
#include "Setting.h"

#include "FixedValues.h"
#include "PlatformLogging.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <climits>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
constexpr const char *SMART_WATCH_MODEL_NAME = "smartWatchModelName";
constexpr const char *MOTION_SENSITIVITY_SLIDER_VALUE = "motionSensitivitySliderValue";
constexpr const char *MOTION_LEVEL_THRESHOLD = "motionLevelThreshold";

// Returns the owning pointer by reference, so getInstance() can fill it and resetForTest() can
// empty it. Being a function-local static, it is built on first use.
std::unique_ptr<Setting> &instance()
{
    static std::unique_ptr<Setting> setting;
    return setting;
}

std::optional<QString> readText(const Amf3Object &object, const char *name)
{
    const Amf3Value *value = object.member(QLatin1String(name));
    // A missing member and one of another type both end as no value, which lets the caller supply
    // its default with value_or().
    if (value && value->type() == Amf3Value::Type::String)
        return value->toString();
    return std::nullopt;
}

// The file's bytes when it is a regular file of at most Setting::MAX_FILE_SIZE bytes.
// Opened without blocking, so a FIFO in its place cannot hang the start, and judged by
// what was opened, not by its name, so nothing can be swapped in between.
std::optional<QByteArray> readRegularFile(const QString &path, QString *error)
{
    QFile file;
#ifdef Q_OS_UNIX
    // O_CLOEXEC keeps the descriptor from being inherited by programs this process starts.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = qt_error_string(errno);
        return std::nullopt;
    }
    struct stat info
    {
    };
    // The tests run left to right, so info is judged only after fstat() has filled it.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || info.st_size > Setting::MAX_FILE_SIZE) {
        ::close(fd);
        *error
            = QStringLiteral("not a regular file of at most %1 bytes").arg(Setting::MAX_FILE_SIZE);
        return std::nullopt;
    }
    // AutoCloseHandle passes the descriptor to the QFile, which closes it when this function
    // returns. If open() fails, the descriptor is still ours and has to be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = file.errorString();
        return std::nullopt;
    }
#else
    const QFileInfo info(path);
    file.setFileName(path);
    if (!info.isFile() || info.size() > Setting::MAX_FILE_SIZE) {
        *error
            = QStringLiteral("not a regular file of at most %1 bytes").arg(Setting::MAX_FILE_SIZE);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
#endif
    // The file may grow after it was looked at; one byte more than allowed tells.
    const QByteArray bytes = file.read(Setting::MAX_FILE_SIZE + 1);
    // A file of exactly 1048576 bytes passes; the 1048577th byte, if it could be read, shows that
    // the limit is exceeded.
    if (bytes.size() > Setting::MAX_FILE_SIZE) {
        *error = QStringLiteral("larger than %1 bytes").arg(Setting::MAX_FILE_SIZE);
        return std::nullopt;
    }
    // An empty file gives an empty array, not a missing one, and is left for Amf3::decode() to
    // judge.
    return bytes;
}

// Integers beyond 29 bits arrive as doubles.
std::optional<qint32> readInteger(const Amf3Object &object, const char *name)
{
    const Amf3Value *value = object.member(QLatin1String(name));
    if (!value)
        return std::nullopt;
    if (value->type() == Amf3Value::Type::Integer)
        return value->toInt();
    if (value->type() == Amf3Value::Type::Double) {
        const double number = value->toDouble();
        // The range is tested before the cast, because converting an out-of-range double to an
        // integer is undefined; NaN fails the comparisons too. 1500.0 becomes 1500, while 11.5
        // does not survive the round trip and counts as missing.
        if (number >= double(INT_MIN) && number <= double(INT_MAX) && qint32(number) == number)
            return qint32(number);
    }
    return std::nullopt;
}
} // namespace

Setting *Setting::getInstance()
{
    if (!instance())
        instance().reset(new Setting());
    return instance().get();
}

void Setting::resetForTest()
{
    instance().reset();
}

Setting::Setting()
    : m_filePath(FixedValues::androidDataSaveDirectory() + QLatin1String(FILE_NAME))
    , m_smartWatchModelName(QLatin1String(SMART_WATCH_MN2))
{
    // Needs m_filePath, which the initializer list has set by now.
    open();
}

void Setting::open()
{
    qCDebug(lcSetting) << "Setting.open" << m_filePath;
    // exists() follows links and is false for a dangling one. The second test catches that case,
    // so such a link is handled as unreadable rather than as a first run.
    if (QFileInfo(m_filePath).exists() || QFileInfo(m_filePath).isSymLink()) {
        QString error;
        std::optional<Amf3Value> value;
        if (const auto bytes = readRegularFile(m_filePath, &error))
            value = Amf3::decode(*bytes, &error);
        // Data that decodes to something other than an object, such as a plain string, is treated
        // like a file that cannot be decoded.
        if (value && value->object()) {
            m_root = *value;
        } else {
            qCWarning(lcSetting) << "Setting.open: unreadable" << m_filePath
                                 << (value ? QStringLiteral("not an object") : error);
            // The result decides whether the save() at the end of open() may write to this path.
            m_mayWrite = keepUnreadableFileAside();
        }
    }
    // Covers both an absent and an unreadable file. From here on m_root holds an object, which
    // save() relies on when it dereferences the pointer.
    if (!m_root.object())
        m_root = Amf3Value::object(Amf3Object());

    // A member of the wrong kind counts as missing, like an absent or null one.
    const Amf3Object &object = *m_root.object();
    m_smartWatchModelName
        = readText(object, SMART_WATCH_MODEL_NAME).value_or(QLatin1String(SMART_WATCH_MN2));
    m_motionSensitivitySliderValue = readInteger(object, MOTION_SENSITIVITY_SLIDER_VALUE)
                                         .value_or(DEFAULT_MOTION_SENSITIVITY_SLIDER_VALUE);
    m_motionLevelThreshold
        = readInteger(object, MOTION_LEVEL_THRESHOLD).value_or(DEFAULT_MOTION_LEVEL_THRESHOLD);
    // Writes at once, so a first run creates the file with the defaults, and members that counted
    // as missing are stored with usable values.
    save();
}

bool Setting::keepUnreadableFileAside()
{
    const QString stem = m_filePath + QLatin1String(UNREADABLE_SUFFIX)
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // If the stem is taken, the names tried next end in -1, -2 and so on up to -99.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString aside
            = attempt == 0 ? stem : stem + QLatin1Char('-') + QString::number(attempt);
        if (QFile::exists(aside))
            continue;
        if (QFile::rename(m_filePath, aside)) {
            qCWarning(lcSetting) << "Setting.open: kept the unreadable file as" << aside;
            return true;
        }
        // Only a taken name leads to the next number; when renaming to a free name fails, the loop
        // gives up.
        break;
    }
    qCWarning(lcSetting) << "Setting.open: cannot move" << m_filePath
                         << "aside; it stays untouched and settings are not saved this run";
    return false;
}

bool Setting::save()
{
    qCDebug(lcSetting) << "Setting.save";
    // The fields keep their new values in memory, but the file that could not be moved aside is
    // left alone.
    if (!m_mayWrite)
        return false;
    // A reference into m_root, so the members set below replace their old entries there and the
    // others stay for encoding.
    Amf3Object &object = *m_root.object();
    object.setMember(QLatin1String(SMART_WATCH_MODEL_NAME),
                     Amf3Value::string(m_smartWatchModelName));
    object.setMember(QLatin1String(MOTION_SENSITIVITY_SLIDER_VALUE),
                     Amf3Value::integer(m_motionSensitivitySliderValue));
    object.setMember(QLatin1String(MOTION_LEVEL_THRESHOLD),
                     Amf3Value::integer(m_motionLevelThreshold));

    const QByteArray bytes = Amf3::encode(m_root);
    QSaveFile file(m_filePath);
    // The chain stops at the first failure. QSaveFile writes to a temporary file and replaces the
    // target only in commit(), so leaving early discards the partial data.
    if (!bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
        && file.commit())
        return true;
    qCWarning(lcSetting) << "Setting.save: cannot write" << m_filePath
                         << (bytes.isEmpty() ? QStringLiteral("unencodable value")
                                             : file.errorString());
    return false;
}

template<typename T>
void Setting::assignAndSave(T &field, const T &value, void (Setting::*changed)())
{
    // Saved even when unchanged: the caller asked for the value to be on disk.
    const bool differs = value != field;
    // The comparison has to come before this assignment, which makes both sides equal. The signal
    // comes last, so listeners read the new value after the save was attempted.
    field = value;
    save();
    if (differs)
        Q_EMIT(this->*changed)();
}

void Setting::setSmartWatchModelName(const QString &name)
{
    assignAndSave(m_smartWatchModelName, name, &Setting::smartWatchModelNameChanged);
}

void Setting::setMotionSensitivitySliderValue(qint32 value)
{
    assignAndSave(m_motionSensitivitySliderValue, value,
                  &Setting::motionSensitivitySliderValueChanged);
}

void Setting::setMotionLevelThreshold(qint32 value)
{
    assignAndSave(m_motionLevelThreshold, value, &Setting::motionLevelThresholdChanged);
}
