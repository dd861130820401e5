#pragma once
#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Device;
class DeviceStatus;
class LiveView;
class ModeButton;
class QQuickItem;
class SorvaneAndroid;
struct ApiCallEvent;

// Touch to focus: a tap on the drawn live view picture sends the point to the camera
// (setTouchAFPosition, in percent of the camera's own unrotated frame) and shows a focus
// frame there with the outcome. Offered only where the camera's method list holds the
// call, in the states that leave the picture free (allowsTouchFocus), and not while a
// series runs (the mode selector is disabled then).
//
//   Hidden --tap on the picture--> Focusing (request in flight)
//   Focusing --answer: AFResult true--> Focused --FOCUSED_SHOWN_MS--> Hidden
//   Focusing --answer false, bad, failed, or none in ANSWER_WAIT_MS--> Failed
//   Failed --FAILED_SHOWN_MS--> Hidden;  Focusing (from a poll) --FOCUSING_SHOWN_MS--> Hidden
//   shown, nothing in flight --poll: focus state changes--> Focusing / Focused / Failed
//   shown, nothing in flight --poll: touch point cleared--> Hidden
//   Focused/Failed --tap on the frame, camera has cancelTouchAFPosition--> Hidden, cancel sent
//   any --state, turn, panel size or camera changes--> Hidden
//
// At most one request is in flight. Taps meanwhile move the frame at once and leave only
// the latest point waiting; it goes out when the answer comes. Polls count only where
// they change what they said before, so a stale report never decides a newer tap.
class TouchFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_PROPERTY(bool offered READ offered NOTIFY offeredChanged)
    Q_PROPERTY(FrameState frameState READ frameState NOTIFY frameChanged)
    // The frame's centre, in the coordinates of the item the tap came through.
    Q_PROPERTY(QPointF framePosition READ framePosition NOTIFY frameChanged)
    Q_PROPERTY(bool cancellable READ cancellable NOTIFY frameChanged)
    Q_PROPERTY(QString frameName READ frameName CONSTANT)
    Q_PROPERTY(QString stateText READ stateText NOTIFY frameChanged)
    Q_PROPERTY(int frameSize READ frameSize CONSTANT)
public:
    enum FrameState { Hidden, Focusing, Focused, Failed };
    Q_ENUM(FrameState)

    static constexpr int FRAME_SIZE = 72;
    // The frame stays this far inside the drawn picture.
    static constexpr int FRAME_INSET = 8;
    static constexpr int FOCUSED_SHOWN_MS = 1500;
    static constexpr int FAILED_SHOWN_MS = 1000;
    static constexpr int FOCUSING_SHOWN_MS = 3000;
    // Above the request's own deadline (twice its 300 ms idle time-out): only a camera
    // link stopped meanwhile, which reports nothing, leaves a request unanswered so long.
    static constexpr int ANSWER_WAIT_MS = 2000;

    // How the live view draws the picture: the panel's size, the display's turn (0, 90,
    // 180, -90, clockwise about the panel's centre), the picture's size (its aspect is
    // the camera frame's) and whether it is zoomed to cover (else letterboxed).
    struct PictureGeometry
    {
        QSizeF panel;
        int rotation = 0;
        QSizeF picture;
        bool zoom = false;
    };
    // Where a tap at `tap` (panel coordinates) lies in the camera's frame, x from its
    // left and y from its top in percent, to a tenth; nullopt when it misses the drawn
    // picture (letterbox bars, outside the panel, no picture yet).
    static std::optional<QPointF> framePoint(const PictureGeometry &geometry, QPointF tap);
    // The drawn part of the picture, in panel coordinates; empty without a picture.
    static QRectF visiblePicture(const PictureGeometry &geometry);
    // The states whose picture a tap may focus: those that leave it free and where a
    // change of focus disturbs nothing (the motion detector would take it for motion).
    static bool allowsTouchFocus(const QString &state);

    // What a setTouchAFPosition answer says: focused, or not (also for any answer that is
    // not the expected [0, {"AFResult": bool, ...}]).
    static bool answerFocused(const ApiCallEvent &event);
    // The poll's touch point and focus state entries, found by their "type".
    enum class TouchReport { Absent, Bad, Set, Cleared };
    enum class FocusReport { Absent, Bad, NotFocusing, Focusing, Focused, Failed };
    struct Report
    {
        TouchReport touch = TouchReport::Absent;
        FocusReport focus = FocusReport::Absent;
        bool operator==(const Report &o) const { return touch == o.touch && focus == o.focus; }
        bool operator!=(const Report &o) const { return !(*this == o); }
    };
    static Report readStatus(const DeviceStatus &status);

    explicit TouchFocus(SorvaneAndroid *app, QObject *parent = nullptr);
    ~TouchFocus() override;

    void setLiveView(LiveView *liveView);
    void setModeButton(ModeButton *modeButton);
    void setState(const QString &state);

    bool offered() const;
    FrameState frameState() const { return m_frameState; }
    QPointF framePosition() const { return m_framePosition; }
    bool cancellable() const;
    QString frameName() const;
    QString stateText() const;
    int frameSize() const { return FRAME_SIZE; }
    // Whether a request is on its way (tests, diagnostics).
    bool isRequestInFlight() const { return static_cast<bool>(m_inFlight); }

    // A tap at `point` in `area`'s coordinates (the item over the live view).
    Q_INVOKABLE void tap(QQuickItem *area, const QPointF &point);

Q_SIGNALS:
    void offeredChanged();
    void frameChanged();

private:
    struct Request
    {
        bool cancel = false;
        QPointF point; // percent of the frame
    };
    Device *device() const;
    std::optional<PictureGeometry> geometry() const;
    bool onFrame(QQuickItem *area, const QPointF &point) const;
    QPointF placeFrame(QQuickItem *area, const QPointF &point, const PictureGeometry &g) const;
    void request(const Request &request);
    void send(const Request &request);
    void onAnswer(const Request &request, const ApiCallEvent &event);
    void onAnswerOverdue();
    void finishRequest();
    void listenToStatus(Device *device);
    void onDeviceEvent(const ApiCallEvent &event);
    void setFrame(FrameState state);
    void hide();
    void reset();

    SorvaneAndroid *m_app;
    QPointer<LiveView> m_liveView;
    QPointer<ModeButton> m_modeButton;
    QString m_state;
    FrameState m_frameState = Hidden;
    QPointF m_framePosition;
    QRectF m_frameRect; // where the frame is drawn, in m_frameArea's coordinates
    QPointer<QQuickItem> m_frameArea;
    QMetaObject::Connection m_inFlight;
    std::optional<Request> m_waiting;
    QTimer m_answerWait;
    QTimer m_shownTimer;
    QPointer<Device> m_statusDevice;
    QMetaObject::Connection m_statusListening;
    std::optional<Report> m_lastReport;
    QList<QMetaObject::Connection> m_partConnections;
};
