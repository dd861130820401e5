/*
 * Turns a tap on the live view into a point in percent of the camera's picture, asks the camera to
 * focus there and shows a frame with the outcome. tap() checks offered(), converts through
 * framePoint() and hands over to request(), which keeps one request on its way and at most one
 * waiting. The outcome comes from onAnswer(), from onAnswerOverdue(), or later from status events
 * compared with the last report. Whatever moves the picture or ends the offer goes through
 * reset(), which hides the frame and drops the waiting request.
 */
#include "TouchFocus.h"

#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/DeviceStatus.h"
#include "cameraremoteapi/LiveViewDisplay.h"
#include "cameraremoteapi/event/ApiCallEvent.h"
#include "cameraremoteapi/example/LiveView.h"
#include "component/I18n.h"
#include "component/ModeButton.h"
#include "event/ModeEvent.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <algorithm>
#include <cmath>

namespace {

// Taps land within a fraction of a pixel of the picture's edge; floating point must not
// turn a tap on the edge into a miss.
constexpr qreal EDGE_TOLERANCE = 1e-6;

// Where a picture of `picture` is drawn inside a display of `display`: scaled to fit
// (letterbox) or to cover (zoom), centred; the live view display places it so.
QRectF drawnPicture(QSizeF display, QSizeF picture, bool zoom)
{
    // For a display of 800x600 and a picture of 640x360 the ratios are 1.25 and about 1.67.
    // Fitting takes 1.25 and draws 800x450 from (0, 75); covering takes 1.67 and draws about
    // 1067x600 from x = -133, so the left edge lies outside the display. Callers check usable()
    // first, as an empty picture would divide by zero.
    const qreal sx = display.width() / picture.width();
    const qreal sy = display.height() / picture.height();
    const qreal scale = zoom ? std::max(sx, sy) : std::min(sx, sy);
    const QSizeF drawn(picture.width() * scale, picture.height() * scale);
    return {QPointF((display.width() - drawn.width()) / 2, (display.height() - drawn.height()) / 2),
            drawn};
}

bool usable(const TouchFocus::PictureGeometry &g)
{
    // A quarter turn to the left must come as -90; 270 counts as unknown and makes the geometry
    // unusable.
    const bool knownTurn
        = g.rotation == 0 || g.rotation == 90 || g.rotation == 180 || g.rotation == -90;
    return knownTurn && g.panel.width() > 0 && g.panel.height() > 0 && g.picture.width() > 0
        && g.picture.height() > 0;
}

QSizeF displaySize(const TouchFocus::PictureGeometry &g)
{
    // The panel is measured as seen on screen, so a quarter turn swaps its sides to give the
    // display's own width and height.
    return g.rotation == 90 || g.rotation == -90 ? g.panel.transposed() : g.panel;
}

// A vector in the display's own axes, as it shows on screen once the display is turned
// clockwise by `rotation` (y points down); and back.
QPointF turned(QPointF v, int rotation)
{
    switch (rotation) {
    case 90:
        return {-v.y(), v.x()};
    case 180:
        return {-v.x(), -v.y()};
    case -90:
        return {v.y(), -v.x()};
    default:
        return v;
    }
}

QPointF unturned(QPointF v, int rotation)
{
    // A quarter turn is undone by the opposite one, while 0 and 180 undo themselves. Negating 180
    // would give -180, which turned() does not know and would treat as no turn.
    return turned(v, rotation == 90 || rotation == -90 ? -rotation : rotation);
}

QPointF centreOf(QSizeF size)
{
    return {size.width() / 2, size.height() / 2};
}

qreal toTenth(qreal percent)
{
    // One decimal is kept, so 33.333 becomes 33.3. The clamp catches a point that passed only
    // through the edge tolerance and lies a hair outside the picture.
    return std::clamp(std::round(percent * 10) / 10, 0.0, 100.0);
}

bool inPercentRange(const QJsonValue &v)
{
    return v.isDouble() && v.toDouble() >= 0 && v.toDouble() <= 100;
}

TouchFocus::TouchReport readTouch(const QJsonObject &entry)
{
    const QJsonValue set = entry.value(QLatin1String("currentSet"));
    if (!set.isBool())
        return TouchFocus::TouchReport::Bad;
    // A cleared point needs no coordinates, so they are checked only when the point is set.
    if (!set.toBool())
        return TouchFocus::TouchReport::Cleared;
    const QJsonValue at = entry.value(QLatin1String("currentTouchCoordinates"));
    const QJsonArray point = at.toArray();
    if (!at.isArray() || point.size() != 2 || !inPercentRange(point[0])
        || !inPercentRange(point[1]))
        return TouchFocus::TouchReport::Bad;
    return TouchFocus::TouchReport::Set;
}

TouchFocus::FocusReport readFocus(const QJsonObject &entry)
{
    using F = TouchFocus::FocusReport;
    const QString status = entry.value(QLatin1String("focusStatus")).toString();
    if (status == QLatin1String("Not Focusing"))
        return F::NotFocusing;
    if (status == QLatin1String("Focusing"))
        return F::Focusing;
    if (status == QLatin1String("Focused"))
        return F::Focused;
    if (status == QLatin1String("Failed"))
        return F::Failed;
    // A missing or unknown word lands here too; onDeviceEvent() shows Bad as a failure.
    return F::Bad;
}

void readEntry(const QJsonValue &value, TouchFocus::Report &report)
{
    // A value that is not an object becomes an empty one, whose empty type matches neither branch.
    // The first entry of a type wins, even if it reads as Bad, since later ones find the field no
    // longer Absent.
    const QJsonObject entry = value.toObject();
    const QString type = entry.value(QLatin1String("type")).toString();
    if (type == QLatin1String("touchAFPosition") && report.touch == TouchFocus::TouchReport::Absent)
        report.touch = readTouch(entry);
    else if (type == QLatin1String("focusStatus")
             && report.focus == TouchFocus::FocusReport::Absent)
        report.focus = readFocus(entry);
}

} // namespace

std::optional<QPointF> TouchFocus::framePoint(const PictureGeometry &g, QPointF tap)
{
    if (!usable(g))
        return std::nullopt;
    // The tap must lie in the panel and, once turned back into the display's axes, on the part of
    // the picture that shows. Both tests are needed because the second knows only the display.
    const QRectF panel(QPointF(0, 0), g.panel);
    const QSizeF display = displaySize(g);
    // The display turns about its centre, which is the panel's.
    const QPointF inDisplay = unturned(tap - centreOf(g.panel), g.rotation) + centreOf(display);
    const QRectF drawn = drawnPicture(display, g.picture, g.zoom);
    // Zoom cuts the picture off at the display's edges; letterbox leaves bars beside it.
    const QRectF shown = drawn.intersected(QRectF(QPointF(0, 0), display));
    const QRectF reach
        = shown.adjusted(-EDGE_TOLERANCE, -EDGE_TOLERANCE, EDGE_TOLERANCE, EDGE_TOLERANCE);
    if (!panel.adjusted(-EDGE_TOLERANCE, -EDGE_TOLERANCE, EDGE_TOLERANCE, EDGE_TOLERANCE)
             .contains(tap)
        || !reach.contains(inDisplay))
        return std::nullopt;
    // Measured from the whole drawn picture, not its visible part, so percentages stay right under
    // zoom. A 640x360 picture fitted in an unturned 800x600 panel starts at (0, 75): a tap at
    // (200, 300) is (200, 225) inside 800x450, giving 25 and 50. With the panel 600x800 and turned
    // by 90, a tap at (300, 200) maps to the same display point and the same result.
    const QPointF inPicture = inDisplay - drawn.topLeft();
    return QPointF(toTenth(inPicture.x() / drawn.width() * 100),
                   toTenth(inPicture.y() / drawn.height() * 100));
}

QRectF TouchFocus::visiblePicture(const PictureGeometry &g)
{
    if (!usable(g))
        return {};
    const QSizeF display = displaySize(g);
    const QRectF shown
        = drawnPicture(display, g.picture, g.zoom).intersected(QRectF(QPointF(0, 0), display));
    const auto toPanel = [&](QPointF p) {
        return turned(p - centreOf(display), g.rotation) + centreOf(g.panel);
    };
    // A turn can swap which corner is left or top, leaving a negative width or height;
    // normalized() puts that right.
    return QRectF(toPanel(shown.topLeft()), toPanel(shown.bottomRight())).normalized();
}

bool TouchFocus::allowsTouchFocus(const QString &state)
{
    for (const char *free :
         {ModeEvent::NORMAL, ModeEvent::BRACKETING, ModeEvent::INTERVAL,
          ModeEvent::LIVEVIEW_CAPTURE, ModeEvent::W_LIVEVIEW_CAPTURE, ModeEvent::SMART_WATCH}) {
        if (state == QLatin1String(free))
            return true;
    }
    return false;
}

bool TouchFocus::answerFocused(const ApiCallEvent &event)
{
    if (!event.success)
        return false;
    const QJsonValue result = event.result();
    const QJsonArray items = result.toArray();
    // A usable answer is an array of at least two items: the number 0, then an object with a
    // boolean AFResult. Anything else counts as not focused.
    if (!result.isArray() || items.size() < 2 || !items[0].isDouble() || items[0].toDouble() != 0
        || !items[1].isObject())
        return false;
    const QJsonObject outcome = items[1].toObject();
    const QJsonValue focused = outcome.value(QLatin1String("AFResult"));
    if (!focused.isBool())
        return false;
    // The area it focused on: at the point, or the whole frame when it could not there.
    const QJsonValue area = outcome.value(QLatin1String("AFType"));
    // A missing AFType is accepted; one that is present must be one of the two known words.
    if (!area.isUndefined() && area.toString() != QLatin1String("Touch")
        && area.toString() != QLatin1String("Wide"))
        return false;
    return focused.toBool();
}

TouchFocus::Report TouchFocus::readStatus(const DeviceStatus &status)
{
    // The status bounds its slots, lists and their members; a walk of one level stays
    // within what it keeps.
    Report report;
    for (int i = 0; i < status.slotCount(); ++i) {
        const std::optional<QJsonValue> value = status.slot(i);
        if (!value)
            continue;
        if (value->isArray()) {
            // A slot holds either a single entry or a list of them; empty slots are skipped above.
            for (const QJsonValue &element : value->toArray())
                readEntry(element, report);
        } else {
            readEntry(*value, report);
        }
    }
    return report;
}

TouchFocus::TouchFocus(SorvaneAndroid *app, QObject *parent)
    : QObject(parent)
    , m_app(app)
{
    m_answerWait.setSingleShot(true);
    m_answerWait.setInterval(ANSWER_WAIT_MS);
    connect(&m_answerWait, &QTimer::timeout, this, &TouchFocus::onAnswerOverdue);
    m_shownTimer.setSingleShot(true);
    connect(&m_shownTimer, &QTimer::timeout, this, &TouchFocus::hide);
    connect(m_app, &SorvaneAndroid::deviceChanged, this, [this] {
        // The old device's listener has to be cut before finishRequest(), which only forgets the
        // handle. Forgetting the status device and the last report makes the next request take a
        // new baseline, even from a device that was in use before.
        QObject::disconnect(m_inFlight);
        finishRequest();
        QObject::disconnect(m_statusListening);
        m_statusDevice = nullptr;
        m_lastReport.reset();
        reset();
        Q_EMIT offeredChanged();
    });
}

TouchFocus::~TouchFocus() = default;

void TouchFocus::setLiveView(LiveView *liveView)
{
    if (m_liveView == liveView)
        return;
    // The stored handles allow the old view and its display to be let go without touching either
    // object.
    for (const QMetaObject::Connection &c : std::as_const(m_partConnections))
        QObject::disconnect(c);
    m_partConnections.clear();
    m_liveView = liveView;
    if (liveView) {
        // The point under the frame moves with any of these.
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                            &QQuickItem::heightChanged})
            m_partConnections << connect(liveView, signal, this, &TouchFocus::reset);
        m_partConnections << connect(liveView, &LiveView::displayRotationChanged, this,
                                     &TouchFocus::reset);
        m_partConnections << connect(liveView->liveViewDisplay(),
                                     &LiveViewDisplay::scaleModeChanged, this, &TouchFocus::reset);
    }
    reset();
    Q_EMIT offeredChanged();
}

void TouchFocus::setModeButton(ModeButton *modeButton)
{
    if (m_modeButton == modeButton)
        return;
    if (m_modeButton)
        m_modeButton->disconnect(this);
    m_modeButton = modeButton;
    if (modeButton) {
        connect(modeButton, &ModeButton::enabledChanged, this, [this] {
            // The frame goes only if the button's change ended the offer; becoming enabled leaves
            // it alone.
            if (!offered())
                reset();
            Q_EMIT offeredChanged();
        });
    }
    Q_EMIT offeredChanged();
}

void TouchFocus::setState(const QString &state)
{
    if (m_state == state)
        return;
    m_state = state;
    reset();
    Q_EMIT offeredChanged();
}

Device *TouchFocus::device() const
{
    Device *d = m_app->device();
    // A force-stopped device counts as none, for offering as well as for sending.
    return d && !d->isForceStopped() ? d : nullptr;
}

bool TouchFocus::offered() const
{
    // A series holds the mode selector disabled while it runs; a point set meanwhile
    // would change the focus between its pictures.
    const Device *d = device();
    return d && d->isApiSupported(QLatin1String(ApiCallEvent::SET_TOUCH_AF_POSITION)) && m_liveView
        && allowsTouchFocus(m_state) && (!m_modeButton || m_modeButton->isEnabled());
}

bool TouchFocus::cancellable() const
{
    const Device *d = device();
    // Only a frame that shows an outcome can be cancelled. While it still says Focusing, a tap on
    // it sets a new point instead.
    return (m_frameState == Focused || m_frameState == Failed) && d
        && d->isApiSupported(QLatin1String(ApiCallEvent::CANCEL_TOUCH_AF_POSITION));
}

QString TouchFocus::frameName() const
{
    return I18n::text(QStringLiteral("ACCESSIBLE_FOCUS_FRAME"));
}

QString TouchFocus::stateText() const
{
    switch (m_frameState) {
    case Focusing:
        return I18n::text(QStringLiteral("FOCUS_FOCUSING"));
    case Focused:
        return I18n::text(QStringLiteral("FOCUS_FOCUSED"));
    case Failed:
        return I18n::text(QStringLiteral("FOCUS_FAILED"));
    default:
        return QString();
    }
}

std::optional<TouchFocus::PictureGeometry> TouchFocus::geometry() const
{
    if (!m_liveView)
        return std::nullopt;
    const LiveViewDisplay *display = m_liveView->liveViewDisplay();
    const int visible = display->visibleLayer();
    // With no layer visible there is no picture size to measure a tap against, so the tap is
    // dropped.
    if (visible < 0)
        return std::nullopt;
    PictureGeometry g;
    g.panel = m_liveView->size();
    g.rotation = m_liveView->displayRotation();
    g.picture = display->layer(visible).picture.size();
    g.zoom = display->scaleMode() == LiveViewDisplay::ScaleMode::Zoom;
    return g;
}

void TouchFocus::tap(QQuickItem *area, const QPointF &point)
{
    if (!area || !offered())
        return;
    // Checked before the point is converted, since a tap on the frame means cancel and not a new
    // point beneath it. Hiding first also means the frame is gone whatever the cancel request
    // brings.
    if (cancellable() && onFrame(area, point)) {
        qCDebug(lcView) << "TouchFocus.tap on the frame";
        hide();
        request({true, {}});
        return;
    }
    const std::optional<PictureGeometry> g = geometry();
    const QPointF inPanel = m_liveView->mapFromItem(area, point);
    const std::optional<QPointF> at = g ? framePoint(*g, inPanel) : std::nullopt;
    // A miss leaves a frame already on screen, and its request, as they were.
    if (!at) {
        qCDebug(lcView) << "TouchFocus.tap off the picture" << point;
        return;
    }
    qCDebug(lcView) << "TouchFocus.tap" << point << "at" << at->x() << at->y();
    m_frameArea = area;
    // Near an edge the frame is shifted to stay within the visible picture, but the request still
    // carries the point that was tapped.
    m_framePosition = placeFrame(area, point, *g);
    const qreal half = FRAME_SIZE / 2.0;
    m_frameRect = QRectF(m_framePosition - QPointF(half, half), QSizeF(FRAME_SIZE, FRAME_SIZE));
    setFrame(Focusing);
    request({false, *at});
}

bool TouchFocus::onFrame(QQuickItem *area, const QPointF &point) const
{
    // The rectangle is in the coordinates of the area that was tapped, so it means nothing for a
    // tap in another area.
    return m_frameState != Hidden && area == m_frameArea && m_frameRect.contains(point);
}

QPointF TouchFocus::placeFrame(QQuickItem *area, const QPointF &point,
                               const PictureGeometry &g) const
{
    const QRectF shown = m_liveView->mapRectToItem(area, visiblePicture(g));
    const qreal reach = FRAME_SIZE / 2.0 + FRAME_INSET;
    const auto place = [reach](qreal at, qreal low, qreal high) {
        // If reach were 40 and the picture spanned 0 to 300, a tap at 10 would put the centre at
        // 40 and one at 290 at 260. A span of 60 is too narrow for the frame, so it is centred at
        // 30; clamping there would have its low bound above its high one, which std::clamp does
        // not allow.
        return high - low < 2 * reach ? (low + high) / 2
                                      : std::clamp(at, low + reach, high - reach);
    };
    return {place(point.x(), shown.left(), shown.right()),
            place(point.y(), shown.top(), shown.bottom())};
}

void TouchFocus::request(const Request &request)
{
    // Only the newest request waits. Tapping A, B and C before A is answered sends A and then C; B
    // is overwritten.
    if (m_inFlight) {
        m_waiting = request;
        return;
    }
    send(request);
}

void TouchFocus::send(const Request &request)
{
    Device *d = device();
    // With the device gone no answer can come, so a new point fails at once; a cancel has nothing
    // left to show.
    if (!d) {
        if (!request.cancel && m_frameState != Hidden)
            setFrame(Failed);
        return;
    }
    // The baseline is read before the request goes out, so that changes it causes count as news.
    listenToStatus(d);
    const QLatin1String key(request.cancel ? ApiCallEvent::CANCEL_TOUCH_AF_POSITION
                                           : ApiCallEvent::SET_TOUCH_AF_POSITION);
    // The listener and the timer are in place before the call, so an answer arriving during it
    // would still be handled.
    m_inFlight = d->listenOnce(key, this,
                               [this, request](const ApiCallEvent &e) { onAnswer(request, e); });
    m_answerWait.start();
    if (request.cancel)
        d->cancelTouchAFPosition();
    else
        d->setTouchAFPosition(request.point.x(), request.point.y());
}

void TouchFocus::onAnswer(const Request &request, const ApiCallEvent &event)
{
    // Must come before send(): run afterwards, it would wipe the new request's handle and stop its
    // timer.
    finishRequest();
    if (m_waiting) {
        // The frame already shows the newer point; this answer is about an older one.
        const Request next = *std::exchange(m_waiting, std::nullopt);
        send(next);
        return;
    }
    if (request.cancel) {
        qCDebug(lcView) << "TouchFocus.onCancelAnswer" << event.success;
        return;
    }
    const bool focused = answerFocused(event);
    qCDebug(lcView) << "TouchFocus.onAnswer" << focused;
    // The frame may have timed out or been reset meanwhile; a late outcome must not bring it back.
    if (m_frameState != Hidden)
        setFrame(focused ? Focused : Failed);
}

void TouchFocus::onAnswerOverdue()
{
    qCDebug(lcView) << "TouchFocus.onAnswerOverdue";
    // Cut the listener so that an answer arriving after the wait cannot run onAnswer() for a
    // request already given up.
    QObject::disconnect(m_inFlight);
    finishRequest();
    if (m_waiting) {
        const Request next = *std::exchange(m_waiting, std::nullopt);
        send(next);
        return;
    }
    if (m_frameState != Hidden)
        setFrame(Failed);
}

void TouchFocus::finishRequest()
{
    // Forgets the handle without disconnecting it. Whoever gives up on an answer has to disconnect
    // first, as the device change and the overdue handler do.
    m_inFlight = {};
    m_answerWait.stop();
}

void TouchFocus::listenToStatus(Device *device)
{
    // Keeping the listener for the same device also keeps its last report, so changes are measured
    // across requests.
    if (m_statusDevice == device)
        return;
    QObject::disconnect(m_statusListening);
    m_statusDevice = device;
    m_statusListening = connect(device, &Device::apiCallEvent, this, &TouchFocus::onDeviceEvent);
    // What the camera says now is the baseline: only later changes are news.
    m_lastReport.reset();
    if (const DeviceStatus *status = device->status())
        m_lastReport = readStatus(*status);
}

void TouchFocus::onDeviceEvent(const ApiCallEvent &event)
{
    // Other events, and failed ones, are not taken as a reason to read the status again.
    if (!event.success
        || (event.type != QLatin1String(ApiCallEvent::GET_EVENT)
            && event.type != QLatin1String(ApiCallEvent::GET_EVENT_SNAPSHOT))
        || !m_statusDevice || !m_statusDevice->status())
        return;
    const Report report = readStatus(*m_statusDevice->status());
    if (m_lastReport && *m_lastReport == report)
        return;
    const Report before = m_lastReport.value_or(Report {});
    // Stored before the check below, so a change seen during a request or with no frame shown is
    // used up and not taken for news later.
    m_lastReport = report;
    // While a request is on its way, its answer decides.
    if (m_frameState == Hidden || m_inFlight)
        return;
    // A cleared or unreadable point settles the matter, whatever the focus entry says. A point
    // newly set, or no longer reported, goes on to the focus check.
    if (report.touch != before.touch) {
        if (report.touch == TouchReport::Cleared) {
            qCDebug(lcView) << "TouchFocus: the camera cleared the point";
            hide();
            return;
        }
        if (report.touch == TouchReport::Bad) {
            setFrame(Failed);
            return;
        }
    }
    if (report.focus == before.focus)
        return;
    switch (report.focus) {
    case FocusReport::Focusing:
        setFrame(Focusing);
        break;
    case FocusReport::Focused:
        setFrame(Focused);
        break;
    case FocusReport::Failed:
    case FocusReport::Bad:
        setFrame(Failed);
        break;
    // NotFocusing and Absent carry no outcome, so the frame stays until its own timer hides it.
    default:
        break;
    }
}

void TouchFocus::setFrame(FrameState state)
{
    qCDebug(lcView) << "TouchFocus.frame" << state;
    // Each visible state restarts the one timer with its own duration, so Focused reached while
    // Focusing is shown gets its full time. When the timer runs out, hide() comes back here with
    // Hidden.
    m_frameState = state;
    switch (state) {
    case Focusing:
        m_shownTimer.start(FOCUSING_SHOWN_MS);
        break;
    case Focused:
        m_shownTimer.start(FOCUSED_SHOWN_MS);
        break;
    case Failed:
        m_shownTimer.start(FAILED_SHOWN_MS);
        break;
    case Hidden:
        m_shownTimer.stop();
        break;
    }
    // Also when the state stays: the frame moved, or shows its outcome afresh.
    Q_EMIT frameChanged();
}

void TouchFocus::hide()
{
    // setFrame() emits even for an unchanged state, so this check keeps repeated resets from
    // signalling a frame that is already gone.
    if (m_frameState != Hidden)
        setFrame(Hidden);
}

void TouchFocus::reset()
{
    // A request already sent is left to finish; its answer finds the frame hidden and changes
    // nothing. Until then a new tap waits in request().
    m_waiting.reset();
    hide();
}
