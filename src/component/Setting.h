#pragma once
#include "Amf3.h"

#include <QObject>
#include <QString>

// The user's lasting choices, kept in the file "SETTING" of the data folder as one AMF 3
// anonymous dynamic object. Members this system does not know are kept and written back.
// Every change is saved at once; a save that fails keeps the values working in memory.
class Setting : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString smartWatchModelName READ smartWatchModelName WRITE setSmartWatchModelName
                   NOTIFY smartWatchModelNameChanged)
    Q_PROPERTY(qint32 motionSensitivitySliderValue READ motionSensitivitySliderValue WRITE
                   setMotionSensitivitySliderValue NOTIFY motionSensitivitySliderValueChanged)
    Q_PROPERTY(qint32 motionLevelThreshold READ motionLevelThreshold WRITE setMotionLevelThreshold
                   NOTIFY motionLevelThresholdChanged)
public:
    static constexpr const char *SMART_WATCH_MN2 = "SMART_WATCH_MN2";
    static constexpr const char *SMART_WATCH_SW2 = "SMART_WATCH_SW2";
    static constexpr const char *FILE_NAME = "SETTING";
    // A file that cannot be read is renamed to FILE_NAME + this + a date, never destroyed.
    static constexpr const char *UNREADABLE_SUFFIX = ".unreadable-";
    // The file holds three members; anything bigger, or not a regular file (a FIFO, a
    // device, a link to one), counts as unreadable and is never read.
    static constexpr qint64 MAX_FILE_SIZE = 1024 * 1024;
    static constexpr qint32 DEFAULT_MOTION_SENSITIVITY_SLIDER_VALUE = 11;
    static constexpr qint32 DEFAULT_MOTION_LEVEL_THRESHOLD = 1500;

    // The one store of the run, opened on the first call.
    static Setting *getInstance();
    // Drops the store so that the next getInstance() opens the file again.
    static void resetForTest();

    QString smartWatchModelName() const { return m_smartWatchModelName; }
    void setSmartWatchModelName(const QString &name);
    qint32 motionSensitivitySliderValue() const { return m_motionSensitivitySliderValue; }
    void setMotionSensitivitySliderValue(qint32 value);
    qint32 motionLevelThreshold() const { return m_motionLevelThreshold; }
    void setMotionLevelThreshold(qint32 value);

    // Replaces the file atomically: a crash or full disk leaves the previous file whole.
    bool save();
    QString filePath() const { return m_filePath; }

Q_SIGNALS:
    void smartWatchModelNameChanged();
    void motionSensitivitySliderValueChanged();
    void motionLevelThresholdChanged();

private:
    Setting();
    void open();
    bool keepUnreadableFileAside();
    template<typename T> void assignAndSave(T &field, const T &value, void (Setting::*changed)());

    QString m_filePath;
    Amf3Value m_root;
    QString m_smartWatchModelName;
    qint32 m_motionSensitivitySliderValue = DEFAULT_MOTION_SENSITIVITY_SLIDER_VALUE;
    qint32 m_motionLevelThreshold = DEFAULT_MOTION_LEVEL_THRESHOLD;
    // Cleared when an unreadable file could not be moved aside, so it is never overwritten.
    bool m_mayWrite = true;
};
