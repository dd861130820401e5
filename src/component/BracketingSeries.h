#pragma once
#include "component/BracketingType.h"
#include "component/PickerButton.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

class Device;
class DeviceStatus;
class SorvaneAndroid;

// A bracketing series run by the EV or the ISO picker over the values of its item list
// around the camera's current one:
//
//   step: set call (unless the camera has the value) -> status reports the value
//         -> cameraStatus "IDLE" (checked every WAIT_IDLE_TIME) -> actTakePicture -> next
//   after the last step: the start value is set again (not awaited), then stopped
//
// A failed set or picture call stops the series with the "JUST_NO_RESPONSE_FROM_DEVICE"
// alert and leaves the camera where it is; so does stop(). A camera that never reports
// the value or never becomes idle keeps it waiting until stop(). Every stop reports
// stopped(); answers to calls made before it change nothing, even during a next series.
class BracketingSeries : public QObject
{
    Q_OBJECT
public:
    static constexpr int WAIT_IDLE_TIME = 300;
    // An item list longer than this is not a camera's; a series refuses to use it.
    static constexpr int MAX_LIST_SIZE = 1000;
    static constexpr int MAX_RANGE = 100;

    struct Setter
    {
        const char *method; // the set call's answer type
        std::function<std::optional<QString>(const DeviceStatus &)> currentValue;
        std::function<void(Device &, const QString &)> send;
        bool leavesOutAuto; // ISO: refuses an "AUTO" start and skips "AUTO" steps
    };

    BracketingSeries(SorvaneAndroid *app, Setter setter, QObject *parent = nullptr);

    // The values of a series, in shooting order; nullopt when none can be built.
    static std::optional<QStringList> seriesList(const QList<PickerItem> &items,
                                                 const QString &startValue, int range,
                                                 bool leavesOutAuto);

    void start(const BracketingType &type, const QList<PickerItem> &items);
    void stop();

    QString startValue() const { return m_startValue; }
    int bracketingRange() const { return m_bracketingRange; }
    QStringList bracketingValueList() const { return m_bracketingValueList; }
    bool nowDoingBracketing() const { return m_nowDoingBracketing; }
    int currentBracketingValueIndex() const { return m_currentBracketingValueIndex; }
    bool nowShooting() const { return m_nowShooting; }
    // Pictures the running (or the last) series took.
    int picturesTaken() const { return m_picturesTaken; }

Q_SIGNALS:
    void stopped();
    // The series goes to its step `step` (from 1) of `steps`.
    void stepStarted(int step, int steps);
    void alertRequested(const QString &message, bool showCloseButton);

private:
    // The answers still owed to this series' calls of one method key, oldest first: each
    // call gets exactly one answer, and those owed to a step or a series that is over
    // (or to the unawaited put-back call) are passed over when they come.
    // A call goes out only once every earlier call of its key has its outcome: a camera
    // answers a request it is too busy for before the one it is busy with, and an earlier
    // call's time-out would otherwise be taken for the later call's outcome. The call
    // that waits is the last of `awaited`.
    struct OwedAnswers
    {
        QList<bool> awaited;
        QMetaObject::Connection connection;
        std::function<void()> waiting;
    };
    static constexpr int MAX_OWED_ANSWERS = 16;

    void call(OwedAnswers &owed, const char *key, bool awaited,
              void (BracketingSeries::*handler)(const ApiCallEvent &),
              const std::function<void()> &send);
    void forgetOwedAnswers();
    static void dropWaiting(OwedAnswers &owed);
    void nextStep();
    void onSetAnswer(const ApiCallEvent &event);
    void onGetEvent();
    void shootWhenIdle();
    void shoot();
    void onTakePicture(const ApiCallEvent &event);
    void fail(const char *messageKey);
    bool statusHasStepValue() const;

    SorvaneAndroid *m_app;
    Setter m_setter;
    QPointer<Device> m_device; // the camera the series started on
    QString m_startValue;
    int m_bracketingRange = 0;
    QStringList m_bracketingValueList;
    bool m_nowDoingBracketing = false;
    int m_currentBracketingValueIndex = -1;
    int m_picturesTaken = 0;
    bool m_nowShooting = false;
    QTimer *m_waitIdleTimer = nullptr;
    QMetaObject::Connection m_statusConnection;
    OwedAnswers m_setAnswers;
    OwedAnswers m_pictureAnswers;
};
