#pragma once
#include "event/SmartWatchEvent.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class LiveView;
class ModeButton;
class QQuickItem;
class RotateLiveViewButton;
class SorvaneAndroid;

// What the root view asks of a shooting mode, and what a mode asks of the root view.
// Every operation has an empty default: a mode overrides the ones it has something to do
// in. Which of them the root view calls, in which state and in which order, is written
// once, in RootView's state switch; the comments below say who is called.
//
//   root view -> mode: enableShootButton, forceStop, the entry steps, keys and watch
//   mode -> root view: alertRequested, showHidePartsRequested, rotateButtonPositionRequested
//   parts handed over: live view, mode selector, camera area, rotate button, capture group
//
// The parts belong to the root view; a mode keeps guarded pointers to them only.
class ModeView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Base of the modes")
public:
    ~ModeView() override;

    // Ready to shoot on entry (normal, live view capture, bracketing, smart watch and
    // side-by-side capture modes).
    virtual void enableShootButton() { }
    // Stops all the mode runs (normal, side-by-side capture, interval, motion detector,
    // smart watch and bracketing modes); also on a full stop.
    virtual void forceStop() { }
    // The entry steps of single modes: the motion detector starts watching, the
    // interval mode shows its stopped face, the side-by-side capture mode opens and
    // places the phone camera, the phone camera mode hands over to the phone's camera.
    virtual void init() { }
    virtual void showDefaultParts() { }
    virtual void startSmartPhoneCamera() { }
    virtual void updateCameraSizeAndPositions() { }
    virtual void launchPhoneCamera() { }
    // A VolumeButtonEvent type, in the states that route the keys; each mode decides.
    virtual void onVolumeButtonEvent(const QString &type);
    // A decoded watch message, in the smart watch state only.
    virtual void onSmartWatchEvent(const SmartWatchEvent &event);

    // Whether the postviews of this mode's series are kept as a movie (the interval mode).
    virtual bool keepsTimeLapse() const { return false; }

    LiveView *liveView() const;
    void setLiveView(LiveView *liveView);
    ModeButton *modeButton() const;
    void setModeButton(ModeButton *button);
    QQuickItem *cameraSprite() const;
    void setCameraSprite(QQuickItem *sprite);
    RotateLiveViewButton *rotateLiveViewButton() const;
    void setRotateLiveViewButton(RotateLiveViewButton *button);
    QQuickItem *liveViewCaptureGroup() const;
    void setLiveViewCaptureGroup(QQuickItem *group);

Q_SIGNALS:
    void alertRequested(const QString &message, bool showCloseButton);
    // The root view's selector, rotate and grid buttons follow the mode's own parts.
    void showHidePartsRequested(bool hide);
    void rotateButtonPositionRequested(const QPointF &position);
    // One of the parts above was handed over or taken back.
    void partsChanged();
    // A series of pictures the user started, and its end by the user or by itself with the
    // pictures it took (the interval, bracketing and motion detector modes).
    void seriesStarted();
    void seriesEnded(int pictures);
    // A picture the mode saved itself (the live view captures): the bytes written at
    // `path`, and the picture as drawn when the mode has it (else null).
    void pictureSaved(const QByteArray &bytes, const QImage &shown, const QString &path);

protected:
    explicit ModeView(SorvaneAndroid *app, QObject *parent = nullptr);
    SorvaneAndroid *app() const { return m_app; }

    // The setter shape of every notifying property: assigns and emits only on a change.
    template<typename T, typename Derived>
    bool updateValue(T &member, const T &value, void (Derived::*changed)())
    {
        if (member == value)
            return false;
        member = value;
        Q_EMIT(static_cast<Derived *>(this)->*changed)();
        return true;
    }

private:
    template<typename T>
    void handOver(QPointer<T> &member, T *part);

    SorvaneAndroid *m_app;
    QPointer<LiveView> m_liveView;
    QPointer<ModeButton> m_modeButton;
    QPointer<QQuickItem> m_cameraSprite;
    QPointer<RotateLiveViewButton> m_rotateLiveViewButton;
    QPointer<QQuickItem> m_liveViewCaptureGroup;
};
