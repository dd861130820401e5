/*
 * Holds the parts a mode borrows from the root view and gives the key and watch handlers empty
 * defaults. The setters share handOver, which stores the guarded pointer and emits partsChanged,
 * so a subclass can follow a change of parts through one signal and read the getters.
 */
#include "ModeView.h"

#include "cameraremoteapi/example/LiveView.h"
#include "component/ModeButton.h"
#include "component/RotateLiveViewButton.h"

#include <QQuickItem>

ModeView::ModeView(SorvaneAndroid *app, QObject *parent)
    : QObject(parent)
    , m_app(app)
{ }

ModeView::~ModeView() = default;

void ModeView::onVolumeButtonEvent(const QString &) { }

void ModeView::onSmartWatchEvent(const SmartWatchEvent &) { }

template<typename T>
void ModeView::handOver(QPointer<T> &member, T *part)
{
    // A part destroyed meanwhile already reads as null here, so taking it back with null emits
    // nothing.
    if (member == part)
        return;
    member = part;
    Q_EMIT partsChanged();
}

LiveView *ModeView::liveView() const
{
    return m_liveView;
}

void ModeView::setLiveView(LiveView *liveView)
{
    handOver(m_liveView, liveView);
}

ModeButton *ModeView::modeButton() const
{
    return m_modeButton;
}

void ModeView::setModeButton(ModeButton *button)
{
    handOver(m_modeButton, button);
}

QQuickItem *ModeView::cameraSprite() const
{
    return m_cameraSprite;
}

void ModeView::setCameraSprite(QQuickItem *sprite)
{
    handOver(m_cameraSprite, sprite);
}

RotateLiveViewButton *ModeView::rotateLiveViewButton() const
{
    return m_rotateLiveViewButton;
}

void ModeView::setRotateLiveViewButton(RotateLiveViewButton *button)
{
    handOver(m_rotateLiveViewButton, button);
}

QQuickItem *ModeView::liveViewCaptureGroup() const
{
    return m_liveViewCaptureGroup;
}

void ModeView::setLiveViewCaptureGroup(QQuickItem *group)
{
    handOver(m_liveViewCaptureGroup, group);
}
