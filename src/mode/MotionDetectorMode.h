#pragma once
#include "LiveViewModeView.h"
#include "ViewState.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class AlertSound;
class JpegDecoder;
class MotionDetectorShootButton;
class MotionFilteredImage;
class MotionLevelThresholdSetting;
class MotionSensitivitySetting;
class SorvaneAndroid;
struct ApiCallEvent;

// Watches the live view and makes the camera shoot when enough of the picture changes.
// Every JPEG_LOAD_TIME_INTERVAL the newest live view JPEG is decoded (one at a time) and
// compared with the frame before: the share of pixels whose colour difference exceeds
// the sensitivity grey, in hundredths of a percent, is the motion level (0..9999). A
// level above the threshold sounds the alert; while started it also triggers a picture,
// after which DO_NOTHING_COUNT examined frames pass before the next trigger.
//
//   stopped (shown, levels and alert, no pictures) --tap--> started --tap--> stopped
//   any --forceStop--> not running: no timer, no decoder, nothing sent; init() --> stopped
//
// The previous frame, the remaining hold-off, the visualise choice, the sensitivity and
// the threshold survive stops. setShootModeToStill is resent until it succeeds or the
// mode stops, but never more often than SHOOT_MODE_RETRY_FLOOR.
class MotionDetectorMode : public LiveViewModeView
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_MOC_INCLUDE("component/MotionDetectorShootButton.h")
    Q_MOC_INCLUDE("component/MotionFilteredImage.h")
    Q_MOC_INCLUDE("component/MotionLevelThresholdSetting.h")
    Q_MOC_INCLUDE("component/MotionSensitivitySetting.h")
    Q_PROPERTY(MotionDetectorShootButton *shootButton READ shootButton CONSTANT)
    Q_PROPERTY(
        MotionSensitivitySetting *motionSensitivitySetting READ motionSensitivitySetting CONSTANT)
    Q_PROPERTY(MotionLevelThresholdSetting *motionLevelThresholdSetting READ
                   motionLevelThresholdSetting CONSTANT)
    Q_PROPERTY(MotionFilteredImage *filteredImage READ filteredImage CONSTANT)
    Q_PROPERTY(QString motionLabel READ motionLabel NOTIFY motionLabelChanged)
    Q_PROPERTY(QString motionLevelThresholdLabel READ motionLevelThresholdLabel NOTIFY
                   motionLevelThresholdLabelChanged)
    Q_PROPERTY(QString shootSuccessCountLabel READ shootSuccessCountLabel NOTIFY
                   shootSuccessCountLabelChanged)
    Q_PROPERTY(bool pushShootButtonMessageVisible READ pushShootButtonMessageVisible NOTIFY
                   pushShootButtonMessageVisibleChanged)
    Q_PROPERTY(bool visualizeMotion READ visualizeMotion NOTIFY visualizeMotionChanged)
    Q_PROPERTY(QStringList captions READ captions CONSTANT)
public:
    static constexpr int JPEG_LOAD_TIME_INTERVAL = 200;
    static constexpr int DO_NOTHING_COUNT = 40;
    static constexpr quint32 MOTION_COLOR = 0xFFFF0000;
    static constexpr int MAX_MOTION_LEVEL = 9999;
    // A camera that refuses the still mode at once is not asked more often than this.
    static constexpr int SHOOT_MODE_RETRY_FLOOR = 200;

    MotionDetectorMode(SorvaneAndroid *app, QObject *parent = nullptr);
    ~MotionDetectorMode() override;

    // The motion level of `current` against `previous` (both 32-bit RGB or ARGB): pixels
    // whose absolute channel differences, packed as an opaque pixel, exceed
    // `sensitivityFilterColor` as unsigned numbers, per 10000 pixels, at most 9999.
    // Frames of different sizes give 0. With `visualized`, it is made the difference
    // picture: counted pixels MOTION_COLOR, the rest transparent (its buffer is reused
    // when it has the size and no one else holds it).
    static int getMotionLevel(const QImage &current, const QImage &previous,
                              quint32 sensitivityFilterColor, QImage *visualized = nullptr);

    MotionDetectorShootButton *shootButton() const { return m_shootButton; }
    MotionSensitivitySetting *motionSensitivitySetting() const { return m_sensitivitySetting; }
    MotionLevelThresholdSetting *motionLevelThresholdSetting() const { return m_thresholdSetting; }
    MotionFilteredImage *filteredImage() const { return m_filteredImage; }
    QString motionLabel() const { return m_motionLabel; }
    QString motionLevelThresholdLabel() const { return m_thresholdLabel; }
    QString shootSuccessCountLabel() const { return QString::number(m_shootSuccessCount); }
    bool pushShootButtonMessageVisible() const { return m_promptVisible; }
    bool visualizeMotion() const { return m_visualizeMotion; }
    // Texts of the screen: prompt, motion, threshold, count, visualise, sensitivity.
    QStringList captions() const;

    bool isForceStopped() const { return m_forceStopped; }
    bool isTimerRunning() const { return m_jpegLoadTimer && m_jpegLoadTimer->isActive(); }
    bool hasDecoder() const { return m_decoder != nullptr; }
    quint32 sensitivityFilterColor() const { return m_sensitivityFilterColor; }
    int motionLevelThreshold() const { return m_motionLevelThresold; }
    int doNothingCountRemain() const { return m_doNothingCountRemain; }
    int lastMotionLevel() const { return m_lastMotionLevel; }
    AlertSound *detectedSound() const { return m_detectedSound; }

    // A decoded frame, as the decoder reports it; public so a test can feed pictures.
    void onFrameDecoded(const QImage &frame);

    void init() override;
    void forceStop() override;
    void onVolumeButtonEvent(const QString &type) override;

public Q_SLOTS:
    void onShootButtonTapped();
    void onVisualizeButtonTapped();
    void onSensitivityButtonTapped();
    void onThresholdButtonTapped();
    void resize(qreal width, qreal height);

Q_SIGNALS:
    void motionLabelChanged();
    void motionLevelThresholdLabelChanged();
    void shootSuccessCountLabelChanged();
    void pushShootButtonMessageVisibleChanged();
    void visualizeMotionChanged();

private:
    void onJpegLoadTimer();
    void onDecodeFailed();
    void onSensitivityChange(quint32 color);
    void onMotionLevelThresholdSelected(int threshold);
    void shoot();
    void sendSetShootModeToStill();
    void takePicture();
    void onActTakePicture(const ApiCallEvent &event);
    void setMotionLabel(int level);
    void setShootSuccessCount(int count);
    void setPromptVisible(bool visible);
    void setVisualizeMotion(bool visualize);

    MotionDetectorShootButton *m_shootButton;
    MotionSensitivitySetting *m_sensitivitySetting;
    MotionLevelThresholdSetting *m_thresholdSetting;
    MotionFilteredImage *m_filteredImage;
    AlertSound *m_detectedSound;
    QTimer *m_jpegLoadTimer = nullptr;
    JpegDecoder *m_decoder = nullptr;
    bool m_jpegIsLoading = false;
    QImage m_previousFrame;
    QImage m_difference; // the buffer of the difference picture, reused
    quint32 m_sensitivityFilterColor;
    int m_motionLevelThresold;
    int m_doNothingCountRemain = 0;
    bool m_visualizeMotion = false;
    int m_shootSuccessCount = 0;
    bool m_forceStopped = false;
    bool m_promptVisible = true;
    int m_lastMotionLevel = 0;
    QString m_motionLabel;
    QString m_thresholdLabel;
    // Requests in flight: one shot at a time, so two answers never count twice.
    QMetaObject::Connection m_shootModeListening;
    QMetaObject::Connection m_takePictureListening;
    QTimer m_shootModeRetryTimer;
    qint64 m_lastShootModeRequestMs = 0;
};
