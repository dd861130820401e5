#pragma once
// The camera's own state: remote shooting, shoot mode, the settings and their candidates,
// zoom, live view status and the picture cycle. It answers the remote-API methods that
// need nothing but this state; the simulator answers the rest (events, pictures, stream).
//
// Picture cycle (pictureDurationMs, split in halves; pictureConfirmMs replaces the first):
//   IDLE --beginPicture--> StillCapturing --half--> StillSaving --half--> IDLE
//                                         `-> pictureCaptured(n): the answer goes out here,
//                                             before the camera is IDLE again.
#include "CameraSimulator.h"

#include <QJsonArray>
#include <QMap>
#include <QTimer>

namespace camsim {

class CameraState : public QObject
{
    Q_OBJECT
public:
    // A result that is one array holds it as a QJsonValue: `{array}` alone is a copy of
    // the array for clang and a nested array for GCC.
    struct Answer
    {
        Answer(QJsonArray r = {})
            : result(std::move(r))
        { }
        QJsonArray result;
        int errorCode = 0; // 0: success
        QString errorText;
    };

    static constexpr int ZOOM_STEP_INTERVAL = 50; // ms between steps of a running zoom
    static constexpr int ZOOM_STEP = 2; // per step of a running zoom
    static constexpr int ZOOM_1SHOT_STEP = 10;
    static constexpr int EVENT_SLOT_COUNT = 35;

    explicit CameraState(const SimulatorConfig &config, QObject *parent = nullptr);

    static Answer error(int code, const QString &text = QString());
    static QString errorText(int code);

    bool knows(const QString &method) const;
    QJsonArray methodTypes() const; // entries [name, [params], [results], "1.0"]
    QStringList availableApiList() const;
    bool isAvailable(const QString &method) const { return availableApiList().contains(method); }
    // Methods answered from the state alone; none for those the caller must answer.
    std::optional<Answer> call(const QString &method, const QJsonArray &params);
    QJsonArray eventSlots() const; // the 35 slots of a getEvent 1.0 answer

    bool beginPicture(); // false while busy
    void setInRemoteShooting(bool on);
    void setShootMode(const QString &mode);
    void setLiveViewRunning(bool running);
    void setPictureConfirmMs(int ms) { m_pictureConfirmMs = ms; }
    void setTouchFocusSucceeds(bool succeeds) { m_touchFocusSucceeds = succeeds; }
    void stop(); // ends zoom and picture timers

    QString cameraStatus() const { return m_cameraStatus; }
    QString shootMode() const { return m_text.value(QStringLiteral("ShootMode")).current; }
    QString textSetting(const QString &name) const { return m_text.value(name).current; }
    int exposureCompensation() const { return m_exposureCompensation; }
    QString whiteBalanceMode() const { return m_whiteBalanceMode; }
    bool isInRemoteShooting() const { return m_inRemoteShooting; }
    bool isLiveViewRunning() const { return m_liveViewRunning; }
    int zoomPosition() const { return m_zoomPosition; }
    int picturesTaken() const { return m_picturesTaken; }
    int picturesLeft() const { return m_picturesLeft; }
    int batteryPercent() const { return m_batteryPercent; }
    std::optional<QPointF> touchFocusPosition() const { return m_touchPosition; }
    QString focusStatus() const { return m_focusStatus; }

Q_SIGNALS:
    void changed(); // something getEvent reports may have changed
    void pictureCaptured(int pictureNumber);

private:
    struct TextSetting
    {
        QString current;
        QStringList candidates;
    };
    struct MethodType
    {
        QString name;
        QStringList params;
        QStringList results;
    };

    std::optional<Answer> callSetting(const QString &method, const QJsonArray &params);
    Answer setWhiteBalance(const QJsonArray &params);
    Answer setExposureCompensation(const QJsonArray &params);
    Answer zoom(const QJsonArray &params);
    Answer setTouchFocus(const QJsonArray &params);
    Answer cancelTouchFocus(const QJsonArray &params);
    QJsonArray whiteBalanceCandidates() const;
    void setCameraStatus(const QString &status);
    void zoomStep();

    QList<MethodType> m_methods;
    QMap<QString, TextSetting> m_text; // ShootMode, ExposureMode, FocusMode, ...
    int m_selfTimer = 0;
    int m_exposureCompensation = 0;
    int m_maxExposureCompensation = 9;
    int m_minExposureCompensation = -9;
    int m_stepIndexOfExposureCompensation = 1;
    QString m_whiteBalanceMode;
    QStringList m_whiteBalanceModes;
    int m_colorTemperature = 5500;
    QString m_cameraStatus = QStringLiteral("IDLE");
    bool m_inRemoteShooting = false;
    bool m_liveViewRunning = false;
    int m_zoomPosition = 0;
    int m_zoomDirection = 0; // -1 out, +1 in, 0 still
    int m_picturesTaken = 0;
    int m_pictureDurationMs = 400;
    int m_pictureConfirmMs = -1;
    bool m_reportsReadout = true;
    int m_picturesLeft = 0;
    int m_batteryPercent = 0;
    QTimer m_batteryTimer;
    std::optional<QPointF> m_touchPosition;
    QString m_focusStatus = QStringLiteral("Not Focusing");
    bool m_touchFocusSucceeds = true;
    QTimer m_zoomTimer;
    QTimer m_pictureTimer;
};

} // namespace camsim
