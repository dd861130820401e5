#pragma once
#include "cameraremoteapi/CameraReadout.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Device;

// The strip of what the camera reports of itself: shutter speed, aperture, focus mode,
// pictures left and battery, refreshed from every status answer of the current camera.
// A value the camera does not report is an empty text (the face draws its place empty);
// a camera that reports none of them shows no strip at all.
class ValueStrip : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    Q_PROPERTY(QString shutterSpeed READ shutterSpeed NOTIFY changed)
    Q_PROPERTY(QString fNumber READ fNumber NOTIFY changed)
    Q_PROPERTY(QString focusMode READ focusMode NOTIFY changed)
    Q_PROPERTY(QString picturesLeft READ picturesLeft NOTIFY changed)
    Q_PROPERTY(int batteryPercent READ batteryPercent NOTIFY changed) // -1: not reported
    Q_PROPERTY(QString batteryLabel READ batteryLabel NOTIFY changed)
    // "warning" or "error" once the level is low, else empty.
    Q_PROPERTY(QString batteryState READ batteryState NOTIFY changed)
    Q_PROPERTY(bool picturesLeftLow READ picturesLeftLow NOTIFY changed)
    // Everything the strip shows, read out in one line for a screen reader.
    Q_PROPERTY(QString accessibleText READ accessibleText NOTIFY changed)
    Q_PROPERTY(QString picturesLeftCaption READ picturesLeftCaption CONSTANT)
    Q_PROPERTY(QString batteryCaption READ batteryCaption CONSTANT)
public:
    static constexpr int BATTERY_WARNING_PERCENT = 20;
    static constexpr int BATTERY_ERROR_PERCENT = 5;
    static constexpr int PICTURES_LEFT_WARNING = 10;

    explicit ValueStrip(QObject *parent = nullptr);

    // The camera whose status is followed; nullptr clears the strip.
    void setDevice(Device *device);
    const CameraReadout &readout() const { return m_readout; }

    bool isShown() const;
    QString shutterSpeed() const { return m_readout.shutterSpeed.value_or(QString()); }
    QString fNumber() const;
    QString focusMode() const { return m_readout.focusMode.value_or(QString()); }
    QString picturesLeft() const;
    int batteryPercent() const { return m_readout.batteryPercent.value_or(-1); }
    QString batteryLabel() const;
    QString batteryState() const;
    bool picturesLeftLow() const;
    QString accessibleText() const;
    QString picturesLeftCaption() const;
    QString batteryCaption() const;

Q_SIGNALS:
    void changed();

private:
    void refresh();

    QPointer<Device> m_device;
    QMetaObject::Connection m_connection;
    CameraReadout m_readout;
};
