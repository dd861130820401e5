// The state switch: what each state shows, and what a change of mode stops, shows and
// starts, in the order the modes rely on.
#include "RootView.h"

#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/example/DeviceConnectView.h"
#include "cameraremoteapi/example/LiveView.h"
#include "cameraremoteapi/example/LiveViewWaitingAnimation.h"
#include "component/ModeButton.h"
#include "component/RotateLiveViewButton.h"
#include "component/ScreenControl.h"
#include "event/ModeEvent.h"
#include "mode/ModeView.h"

namespace {

// What a state shows besides its mode screen.
struct StateParts
{
    bool liveView = false;
    bool cameraSprite = false;
    bool rotateButton = false; // made, and shown unless rotateButtonHidden
    bool rotateButtonHidden = false;
    bool gridButton = false;
    bool gridButtonHidden = false;
    bool modeButton = false;
};

// Decides both what createPartsFor() makes and what the getters below report, so the two cannot
// drift apart. W_LIVEVIEW_CAPTURE, for example, gives live view, sprite, rotate and mode button,
// but no grid button. A name it does not know gets the full live view set.
StateParts partsOf(const QString &state)
{
    StateParts p;
    if (state == QLatin1String(ModeEvent::DEVICE_RECONNECT))
        return p;
    p.modeButton = true;
    if (state == QLatin1String(ModeEvent::PHONE_CAMERA))
        return p;
    p.liveView = p.rotateButton = p.gridButton = true;
    if (state == QLatin1String(ModeEvent::MOTION_DETECTOR)) {
        p.rotateButtonHidden = p.gridButtonHidden = true;
    } else if (state == QLatin1String(ModeEvent::W_LIVEVIEW_CAPTURE)) {
        p.cameraSprite = true;
        p.gridButton = false;
    }
    return p;
}

// A new mode has to be listed here as well as in the factory table, or onModeSelected() ignores
// it.
bool isModeName(const QString &name)
{
    for (const char *mode :
         {ModeEvent::NORMAL, ModeEvent::LIVEVIEW_CAPTURE, ModeEvent::W_LIVEVIEW_CAPTURE,
          ModeEvent::INTERVAL, ModeEvent::MOTION_DETECTOR, ModeEvent::BRACKETING,
          ModeEvent::SMART_WATCH, ModeEvent::DEVICE_RECONNECT, ModeEvent::PHONE_CAMERA}) {
        if (name == QLatin1String(mode))
            return true;
    }
    return false;
}

} // namespace

// Works in a fixed order: stop what is being left, set the state, enter the new mode. The stops
// run while m_state still names the old mode; the entry steps need setState() first, since it
// creates the mode.
void RootView::onModeSelected(const QString &mode)
{
    qCDebug(lcView) << "RootView.onModeSelected" << mode;
    if (!isModeName(mode))
        return;
    // This and the shutter release also happen when the current mode is chosen again.
    m_app->screenControl()->withdrawKeepScreenOn();
    if (m_device)
        m_device->cancelHalfPressShutter();
    // Choosing DEVICE_RECONNECT on the connect screen therefore does not restart discovery.
    if (mode == m_state)
        return;

    // Leaving: each mode that runs something on its own stops unless it is the one chosen.
    // Not the interval mode (its running series disables the selector) nor the live view
    // capture mode (a capture ends by itself).
    if (mode == QLatin1String(ModeEvent::W_LIVEVIEW_CAPTURE)) {
        m_app->screenControl()->lockLandscape();
    } else {
        m_app->screenControl()->freeOrientation();
        modeOf(QLatin1String(ModeEvent::W_LIVEVIEW_CAPTURE))->forceStop();
        if (m_liveView)
            m_liveView->setLiveViewScaleModeToLetterBox();
        // resize() leaves the live view alone in W_LIVEVIEW_CAPTURE, so a size that changed there
        // is applied now.
        placeLiveView();
    }
    if (mode != QLatin1String(ModeEvent::SMART_WATCH))
        modeOf(QLatin1String(ModeEvent::SMART_WATCH))->forceStop();
    if (mode != QLatin1String(ModeEvent::MOTION_DETECTOR))
        modeOf(QLatin1String(ModeEvent::MOTION_DETECTOR))->forceStop();
    if (mode != QLatin1String(ModeEvent::NORMAL)) {
        modeOf(QLatin1String(ModeEvent::NORMAL))->forceStop();
        // The flag also hides the mode button; left set by the old mode, it would leave the next
        // one without a selector.
        setPartsHidden(false);
    }
    if (mode != QLatin1String(ModeEvent::BRACKETING)) {
        modeOf(QLatin1String(ModeEvent::BRACKETING))->forceStop();
        // A choice cannot be both NORMAL and BRACKETING, so at least one of the two blocks clears
        // the flag on every change.
        setPartsHidden(false);
    }

    setState(mode); // makes the mode on first use

    // Entering: the steps of each mode, the root view's own parts around them.
    ModeView *entered = modeOf(mode);
    // The live view has been running since onReady(), so these modes need only their shoot button.
    if (mode == QLatin1String(ModeEvent::NORMAL)
        || mode == QLatin1String(ModeEvent::LIVEVIEW_CAPTURE)
        || mode == QLatin1String(ModeEvent::BRACKETING)
        || mode == QLatin1String(ModeEvent::SMART_WATCH)) {
        entered->enableShootButton();
    } else if (mode == QLatin1String(ModeEvent::MOTION_DETECTOR)) {
        // The detector compares the camera's frames as they come: no turn, no grid.
        if (m_liveView) {
            m_liveView->rotateToNormal();
            m_liveView->hideGrid();
        }
        // A tap turns button and picture separately, so both are turned back to stay in step.
        if (m_rotateLiveViewButton)
            m_rotateLiveViewButton->rotateToNormal();
        entered->init();
    } else if (mode == QLatin1String(ModeEvent::W_LIVEVIEW_CAPTURE)) {
        // The mode places the live view beside the phone camera's picture, and its capture
        // grabs the group that holds both.
        if (m_liveView)
            m_liveView->hideGrid();
        entered->setLiveView(m_liveView);
        // createMode() hands over neither the rotate button nor the group, so they are passed at
        // each entry.
        entered->setRotateLiveViewButton(m_rotateLiveViewButton);
        entered->setLiveViewCaptureGroup(m_liveViewCaptureGroup);
        entered->startSmartPhoneCamera();
        entered->updateCameraSizeAndPositions();
        if (m_liveView)
            m_liveView->setLiveViewScaleModeToZoom();
        // Enabled last, once the phone camera is started and both pictures have been placed and
        // scaled.
        entered->enableShootButton();
    } else if (mode == QLatin1String(ModeEvent::INTERVAL)) {
        entered->showDefaultParts();
    } else if (mode == QLatin1String(ModeEvent::PHONE_CAMERA)) {
        entered->launchPhoneCamera();
    } else if (mode == QLatin1String(ModeEvent::DEVICE_RECONNECT)) {
        // Repeats some stops from above, but also ends an interval series and the live view, which
        // the leaving steps do not touch.
        reconnect();
    }
}

void RootView::setState(const QString &state)
{
    // Parts come before the state change, so listeners of stateChanged find what the new state
    // shows. partsChanged is thus emitted while m_state still has the old name.
    createPartsFor(state);
    if (m_state != state) {
        qCDebug(lcView) << "RootView.state" << state;
        m_state = state;
        Q_EMIT stateChanged();
    }
    Q_EMIT shownPartsChanged();
}

// The order matters: the sprite needs the capture group as its parent, and the mode copies the
// part pointers, so it is made last. A part that exists is never made again.
void RootView::createPartsFor(const QString &state)
{
    const StateParts parts = partsOf(state);
    bool created = false;
    if (state == QLatin1String(ModeEvent::DEVICE_RECONNECT) && !m_deviceConnectView) {
        m_deviceConnectView = new DeviceConnectView(this);
        connect(m_deviceConnectView, &DeviceConnectView::ready, this, &RootView::onReady);
        // Announced before discovery starts, so the view can hold the connect view before it
        // reports anything.
        Q_EMIT partsChanged();
        m_deviceConnectView->startConnect();
    }
    if (parts.liveView && !m_liveView) {
        createLiveViewParts();
        created = true;
    }
    if (parts.cameraSprite && !m_cameraSprite) {
        m_cameraSprite = new QQuickItem(m_liveViewCaptureGroup);
        m_cameraSprite->setObjectName(QStringLiteral("cameraSpriteForWLiveViewCapture"));
        created = true;
    }
    if (parts.rotateButton && !m_rotateLiveViewButton) {
        m_rotateLiveViewButton = new RotateLiveViewButton(this);
        created = true;
    }
    if (parts.modeButton && !m_modeButton) {
        m_modeButton = new ModeButton(m_app, ModeButton::phoneOffersCamera(), this);
        // Earlier calls of resize() had no button to pass the size to, so it gets the last known
        // one here.
        m_modeButton->resize(m_width, m_height);
        connect(m_modeButton, &ModeButton::modeSelected, this, &RootView::onModeSelected);
        created = true;
    }
    if (created)
        Q_EMIT partsChanged();
    if (!m_modes.contains(state))
        createMode(state);
}

void RootView::createLiveViewParts()
{
    m_liveViewCaptureGroup = new QQuickItem();
    m_liveViewCaptureGroup->setObjectName(QStringLiteral("liveViewCaptureGroup"));
    // The root view is not a visual item, so it cannot be the parent item; this makes it the owner
    // that deletes the group.
    m_liveViewCaptureGroup->setParent(this);
    m_liveView = new LiveView(m_liveViewCaptureGroup);
    // Uses the size from the last resize(), or 0 by 0 if none has come yet.
    placeLiveView();
    // Starts by itself.
    m_waitingAnimation = new LiveViewWaitingAnimation(this);
}

void RootView::onShowHideParts(bool hide)
{
    setPartsHidden(hide);
}

// The flag lies over what partsOf() allows: it takes away the rotate, grid and mode buttons, but
// not the live view or the sprite.
void RootView::setPartsHidden(bool hidden)
{
    if (m_partsHidden == hidden)
        return;
    m_partsHidden = hidden;
    Q_EMIT shownPartsChanged();
}

bool RootView::liveViewShown() const
{
    return partsOf(m_state).liveView;
}

bool RootView::cameraSpriteShown() const
{
    return partsOf(m_state).cameraSprite;
}

bool RootView::rotateButtonShown() const
{
    const StateParts parts = partsOf(m_state);
    // In MOTION_DETECTOR the button exists but the second test hides it, whatever the mode asks
    // for.
    return parts.rotateButton && !parts.rotateButtonHidden && !m_partsHidden;
}

bool RootView::gridButtonShown() const
{
    const StateParts parts = partsOf(m_state);
    // W_LIVEVIEW_CAPTURE fails the first test and MOTION_DETECTOR the second; in the other live
    // view states m_partsHidden decides.
    return parts.gridButton && !parts.gridButtonHidden && !m_partsHidden;
}

bool RootView::modeButtonShown() const
{
    // Outside DEVICE_RECONNECT the state always allows the selector, so only m_partsHidden can
    // remove it.
    return partsOf(m_state).modeButton && !m_partsHidden;
}
