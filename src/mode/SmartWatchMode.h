#pragma once
#include "LiveViewModeView.h"
#include "ViewState.h"
#include "event/SmartWatchEvent.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>

class Device;
class JpegDecoder;
class LiveView;
class MobileShootButton;
class SorvaneAndroid;

// A smart watch as the camera's remote: every BROADCAST_INTERVAL the newest live view
// frame is decoded off the GUI thread, scaled into the stored watch model's picture and
// broadcast to the watch; the watch's tap shoots, its up and down swipes zoom one step.
//
//   stopped --enableShootButton--> running: timer ticks; a tick with a frame and no
//   decode under way starts one decode; its result is composed and broadcast
//   running --forceStop--> stopped: timer gone, a decode under way dropped (never
//   waited for), nothing sent
//
// The outcome of a watch-released shot is marked on the next
// SHOW_SUCCESS_OR_FAIL_LABEL_ON_SW_FRAME_COUNT pictures.
class SmartWatchMode : public LiveViewModeView
{
    Q_OBJECT
    Q_MOC_INCLUDE("component/MobileShootButton.h")
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_PROPERTY(MobileShootButton *shootButton READ shootButton CONSTANT)
    Q_PROPERTY(QString outputToLabel READ outputToLabel CONSTANT)
    Q_PROPERTY(QString smartWatchMN2Label READ smartWatchMN2Label CONSTANT)
    Q_PROPERTY(QString smartWatchSW2Label READ smartWatchSW2Label CONSTANT)
    // The watch model whose radio button is selected: the stored smartWatchModelName.
    Q_PROPERTY(
        QString smartWatchModelName READ smartWatchModelName NOTIFY smartWatchModelNameChanged)
    // The watches the pictures reach: how many are connected, or that none can be, said
    // for the screen; empty where the platform cannot tell.
    Q_PROPERTY(QString watchConnectionLabel READ watchConnectionLabel NOTIFY watchConnectionChanged)
    Q_PROPERTY(bool watchChannelTaken READ watchChannelTaken NOTIFY watchConnectionChanged)
public:
    static constexpr const char *SEND_BITMAP = "com.velinhart.zevu.SorvaneAndroid.SEND_BITMAP";
    static constexpr int BROADCAST_INTERVAL = 300;
    static constexpr int SHOW_SUCCESS_OR_FAIL_LABEL_ON_SW_FRAME_COUNT = 3;
    static constexpr QRgb BACKGROUND_COLOR = 0x666666;
    static constexpr int MARK_POSITION = 4;

    SmartWatchMode(SorvaneAndroid *app, QObject *parent = nullptr);
    ~SmartWatchMode() override;

    MobileShootButton *shootButton() const { return m_shootButton; }
    QString watchConnectionLabel() const;
    bool watchChannelTaken() const;
    QString outputToLabel() const;
    QString smartWatchMN2Label() const;
    QString smartWatchSW2Label() const;
    QString smartWatchModelName() const;

    bool isRunning() const { return !m_stopped; }
    bool isDecoding() const { return m_decoding; }
    int successCount() const { return m_successCount; }
    int failureCount() const { return m_failureCount; }

    // The picture size of a watch model: 128 x 128 for "SMART_WATCH_MN2", else 220 x 176.
    static QSize pictureSize(const QString &modelName);
    // Where a frame of `frame` size is drawn on a picture of `target` size.
    static QRectF frameRect(QSize frame, QSize target);
    // The watch picture: grey, with the frame scaled, centred and smoothed on it, and
    // the marks, in order, at (MARK_POSITION, MARK_POSITION).
    static QImage composePicture(const QImage &frame, QSize target,
                                 const QList<const QImage *> &marks = {});
    // The success (a tick) or failure (a cross) mark drawn on pictures of `target` size.
    static QImage makeMark(bool success, QSize target);
    // The frame decoded to fit `target` (empty: full size), or a null picture for bytes
    // that are no JPEG within the live view's limits.
    static QImage decodeFrame(const QByteArray &jpeg, QSize target = QSize());

    void enableShootButton() override;
    void forceStop() override;
    void onVolumeButtonEvent(const QString &type) override;
    void onSmartWatchEvent(const SmartWatchEvent &event) override;

public Q_SLOTS:
    // The output choice: "SMART_WATCH_MN2" or "SMART_WATCH_SW2"; anything else is ignored.
    void selectOutput(const QString &modelName);
    void resize(qreal width, qreal height);

Q_SIGNALS:
    void smartWatchModelNameChanged();
    void watchConnectionChanged();
    // Each picture as it goes to the watch (for the screen and tests).
    void pictureBroadcast(const QImage &picture);

private:
    void onBroadcastTick();
    void onFrameDecoded(const QImage &frame);
    void onWatchTouchRelease();
    void onWatchShootFinished(bool success);
    void dropWatchShot();
    void zoomOneStep(bool in);
    const QImage &mark(bool success, QSize target);

    MobileShootButton *m_shootButton;

    std::unique_ptr<QTimer> m_broadcastTimer;
    bool m_decoding = false;
    bool m_stopped = true;
    int m_successCount = 0;
    int m_failureCount = 0;
    QMetaObject::Connection m_watchShotConnection;
    bool m_watchShotPending = false;
    // The camera of a watch-sent zoom step still unanswered; swipes meanwhile are dropped,
    // so a watch sending swipes as fast as it can cannot flood the camera.
    QPointer<Device> m_zoomInFlight;
    QMetaObject::Connection m_zoomConnection;

    JpegDecoder *m_decoder;
    QImage m_marks[2][2]; // [success][SW2 size]
};
