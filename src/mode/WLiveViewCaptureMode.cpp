/*
 * Shows the phone camera's picture beside the live view and saves both as one image. Starting the
 * camera and resizing end in the same two steps: sizeCameraArea() fits the camera area to its
 * half, then updateCameraSizeAndPositions() hangs the live view on that area's right edge, so the
 * order matters. A capture spans several turns of the event loop, from the tap through a timer to
 * the grab's ready signal, and finishCapture() then puts the group and the button back.
 * m_capturing and m_grab mark a capture under way; forceStop() clears both, so late events find
 * nothing to finish.
 */
#include "WLiveViewCaptureMode.h"

#include "CapturedPicture.h"
#include "UiLogging.h"
#include "cameraremoteapi/example/LiveView.h"
#include "cameraremoteapi/example/ZoomButton.h"
#include "component/CameraVideoItem.h"
#include "component/CaptureButton.h"
#include "component/I18n.h"
#include "component/PhoneCamera.h"
#include "component/RotateLiveViewButton.h"
#include "event/VolumeButtonEvent.h"
#include "mode/ViewState.h"

#include <QBuffer>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <cmath>

WLiveViewCaptureMode::WLiveViewCaptureMode(SorvaneAndroid *app, QObject *parent)
    : LiveViewModeView(app, "W_LIVEVIEW_CAPTURE", ViewState::LANDSCAPE, parent)
    , m_cameraFactory([](QObject *owner) { return PhoneCamera::createDefault(owner); })
    , m_captureButton(new CaptureButton(this))
{
    m_captureTimer.setSingleShot(true);
    m_captureTimer.setInterval(CAPTURE_DELAY_MS);
    connect(&m_captureTimer, &QTimer::timeout, this, &WLiveViewCaptureMode::onCaptureTimer);
    // Started once a grab has been accepted and stopped by finishCapture() and forceStop(), so it
    // cannot fail a capture that has already ended.
    m_grabDeadline.setSingleShot(true);
    m_grabDeadline.setInterval(GRAB_TIMEOUT_MS);
    connect(&m_grabDeadline, &QTimer::timeout, this, [this] {
        qCWarning(lcMode) << "WLiveViewCaptureMode: the snapshot did not come";
        finishCapture({});
    });
    connect(m_captureButton, &CaptureButton::tapped, this,
            &WLiveViewCaptureMode::onCaptureButtonTapped);
}

WLiveViewCaptureMode::~WLiveViewCaptureMode()
{
    // The video item has a visual parent but no QObject parent, so it would not be deleted
    // together with this object.
    releaseCamera();
}

QRectF WLiveViewCaptureMode::getCameraCandidateRect(qreal screenWidth, qreal screenHeight)
{
    // Sorting the sides first gives an upright screen the same half as one on its side: 1280 x 720
    // and 720 x 1280 both give 640 x 700. A short side below the status bar's height gives 0, not
    // a negative height.
    const qreal longSide = screenWidth > screenHeight ? screenWidth : screenHeight;
    const qreal shortSide = screenWidth > screenHeight ? screenHeight : screenWidth;
    return {0, 0, longSide / 2, qMax<qreal>(0, shortSide - STATUS_BAR_HEIGHT)};
}

// The screen is the mode view's size; before the view has reported one, the size of
// the layer that holds the capture group.
QRectF WLiveViewCaptureMode::candidateRect() const
{
    QSizeF screen(m_width, m_height);
    if (screen.isEmpty() && liveViewCaptureGroup()) {
        const QQuickItem *holder = liveViewCaptureGroup()->parentItem();
        screen = holder ? holder->size() : liveViewCaptureGroup()->size();
    }
    return getCameraCandidateRect(screen.width(), screen.height());
}

void WLiveViewCaptureMode::enableShootButton()
{
    qCDebug(lcMode) << "WLiveViewCaptureMode.enableShootButton";
    // During a capture the button stays off until finishCapture(). Enabling it here would let a
    // second tap store the widened group size as the one to restore.
    if (!m_capturing)
        m_captureButton->setEnabled(true);
}

void WLiveViewCaptureMode::startSmartPhoneCamera()
{
    if (!PhoneCamera::isSupported() || !cameraSprite()) {
        qCDebug(lcMode) << "WLiveViewCaptureMode.startSmartPhoneCamera: no camera or no area";
        return;
    }
    // A second start drops the running camera first, since m_camera and m_video hold one of each
    // and would lose the old pair.
    releaseCamera();
    m_camera = m_cameraFactory(this);
    if (!m_camera) {
        qCWarning(lcMode) << "WLiveViewCaptureMode.startSmartPhoneCamera: no default camera";
        Q_EMIT cameraChanged();
        return;
    }
    const QRectF rect = candidateRect();
    // A 640 x 700 half asks for 896 x 980. sizeCameraArea() works from the size() the camera
    // reports, not from this request.
    m_camera->requestCaptureSize(QSize(int(std::lround(rect.width() * CAPTURE_SIZE_FACTOR)),
                                       int(std::lround(rect.height() * CAPTURE_SIZE_FACTOR))),
                                 FRAMES_PER_SECOND);
    qCDebug(lcMode) << "WLiveViewCaptureMode.startSmartPhoneCamera" << m_camera->size();
    m_video = new CameraVideoItem();
    m_camera->attach(m_video->videoSink());
    // The item gets its size before it joins the scene, so it does not first appear without one.
    sizeCameraArea();
    m_video->setParentItem(cameraSprite());
    Q_EMIT cameraChanged();
    updateCameraSizeAndPositions();
}

// The camera area takes the half's size; the video picture, made at the camera's size,
// is stretched onto it per axis, so the whole picture fills the half exactly.
void WLiveViewCaptureMode::sizeCameraArea()
{
    if (!m_camera || !cameraSprite())
        return;
    const QRectF rect = candidateRect();
    const QSize cameraSize = m_camera->size();
    cameraSprite()->setPosition({0, 0});
    cameraSprite()->setSize(rect.size());
    // A 640 x 480 camera on a 640 x 700 half gives scales of 1 and about 1.46; multiplied back
    // below, they yield the half's own size.
    m_cameraScaleX = rect.width() / cameraSize.width();
    m_cameraScaleY = rect.height() / cameraSize.height();
    if (m_video) {
        m_video->setPosition({0, 0});
        m_video->setSize(
            {cameraSize.width() * m_cameraScaleX, cameraSize.height() * m_cameraScaleY});
    }
}

void WLiveViewCaptureMode::updateCameraSizeAndPositions()
{
    // Without a camera (none could be opened) the live view keeps the whole group rather
    // than shrinking to an empty camera area.
    if (!liveView() || !cameraSprite() || !m_camera)
        return;
    // Copies the size the camera area already has. With an area 640 wide, the live view starts at
    // x = 640 and the rotate button goes to (644, 4).
    liveView()->setSize(cameraSprite()->size());
    liveView()->setPosition({cameraSprite()->width(), 0});
    // The rotate button's place is the root view's property; it follows the live view half.
    Q_EMIT rotateButtonPositionRequested(
        {cameraSprite()->width() + ROTATE_BUTTON_MARGIN, ROTATE_BUTTON_MARGIN});
}

void WLiveViewCaptureMode::forceStop()
{
    qCDebug(lcMode) << "WLiveViewCaptureMode.forceStop";
    Q_EMIT rotateButtonPositionRequested({ROTATE_BUTTON_MARGIN, ROTATE_BUTTON_MARGIN});
    // A capture under way ends without a file; the group gets its size back.
    m_captureTimer.stop();
    m_grabDeadline.stop();
    // If the snapshot still arrives, the ready handler finds that m_grab is no longer its own grab
    // and returns. captureFinished is not emitted for a capture stopped this way.
    m_grab.reset();
    // Only during a capture do the stored sizes belong to the present layout; restoring them at
    // other times would bring back an older size or 0 x 0.
    if (m_capturing) {
        restoreCaptureGroupSize();
        m_capturing = false;
    }
    releaseCamera();
}

void WLiveViewCaptureMode::releaseCamera()
{
    // Read before the pointers are cleared, so cameraChanged goes out only when something was
    // released.
    const bool hadCamera = m_camera || m_video;
    if (m_camera) {
        // The sink comes from the video item deleted below, so the camera has to let go of it
        // first.
        m_camera->attach(nullptr);
        delete m_camera;
        m_camera = nullptr;
    }
    if (m_video) {
        m_video->setParentItem(nullptr);
        delete m_video;
        m_video = nullptr;
    }
    if (hadCamera)
        Q_EMIT cameraChanged();
}

void WLiveViewCaptureMode::onVolumeButtonEvent(const QString &type)
{
    if (type != QLatin1String(VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN))
        return;
    qCDebug(lcMode) << "WLiveViewCaptureMode.onVolumeUpButtonDown";
    m_captureButton->click();
}

void WLiveViewCaptureMode::onCaptureButtonTapped()
{
    qCDebug(lcMode) << "WLiveViewCaptureMode.onCaptureButtonTapped";
    m_captureButton->setEnabled(false);
    m_capturing = true;
    if (liveViewCaptureGroup()) {
        m_capturePreviousWidth = liveViewCaptureGroup()->width();
        m_capturePreviousHeight = liveViewCaptureGroup()->height();
        const qreal cameraWidth = cameraSprite() ? cameraSprite()->width() : 0;
        const qreal liveViewWidth = liveView() ? liveView()->width() : 0;
        const qreal liveViewHeight = liveView() ? liveView()->height() : 0;
        // Two halves of 640 x 700 make the group 1280 x 700. A missing half counts as 0, and a
        // group that ends up empty is turned down in onCaptureTimer().
        liveViewCaptureGroup()->setSize({liveViewWidth + cameraWidth, liveViewHeight});
    }
    m_captureTimer.start();
}

void WLiveViewCaptureMode::onCaptureTimer()
{
    QQuickItem *group = liveViewCaptureGroup();
    QQuickWindow *window = group ? group->window() : nullptr;
    if (!window || group->size().isEmpty()) {
        finishCapture({});
        return;
    }
    // One picture pixel per screen pixel: the group's size through the scene's scale and
    // the screen's pixel ratio.
    const qreal sceneScale = group->mapRectToScene(QRectF(0, 0, 1, 1)).width();
    // A scene scale of 1.5 and a pixel ratio of 2 give a factor of 3, so a 1280 x 700 group is
    // grabbed at 3840 x 2100. The scale is measured on the width and used for both sides.
    const qreal factor = sceneScale * window->effectiveDevicePixelRatio();
    const QSize target(int(std::lround(group->width() * factor)),
                       int(std::lround(group->height() * factor)));
    m_grab = group->grabToImage(target);
    if (!m_grab) {
        finishCapture({});
        return;
    }
    m_grabDeadline.start();
    // The handler captures the raw pointer, because a shared one held by the grab's own connection
    // would keep the grab alive.
    QQuickItemGrabResult *grab = m_grab.data();
    connect(grab, &QQuickItemGrabResult::ready, this, [this, grab] {
        if (m_grab.data() != grab)
            return; // force-stopped meanwhile
        const QImage image = grab->image();
        QByteArray png;
        QBuffer buffer(&png);
        // A null image or a failed PNG write leaves png empty, which finishCapture() receives just
        // as it does for a missing snapshot.
        if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            png.clear();
        finishCapture(png, image);
    });
}

void WLiveViewCaptureMode::finishCapture(const QByteArray &png, const QImage &shown)
{
    m_grabDeadline.stop();
    m_grab.reset();
    const std::optional<QString> file = CapturedPicture::save(png, false);
    // The group and the button are back in place before the signals go out, so a receiver finds
    // the mode ready for another capture.
    restoreCaptureGroupSize();
    m_capturing = false;
    m_captureButton->setEnabled(true);
    if (file)
        Q_EMIT pictureSaved(png, shown, *file);
    Q_EMIT captureFinished(file.value_or(QString()));
}

void WLiveViewCaptureMode::restoreCaptureGroupSize()
{
    if (liveViewCaptureGroup())
        liveViewCaptureGroup()->setSize({m_capturePreviousWidth, m_capturePreviousHeight});
}

void WLiveViewCaptureMode::resize(qreal width, qreal height)
{
    // Incomplete sizes are dropped, so m_width and m_height keep the last whole size for
    // candidateRect().
    if (width <= 0 || height <= 0)
        return;
    m_width = width;
    m_height = height;
    updateViewState(width, height);
    // The halves follow the screen; the camera keeps running.
    sizeCameraArea();
    updateCameraSizeAndPositions();
}
