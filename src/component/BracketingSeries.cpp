/*
 * Steps the camera through neighbouring values of a list and takes a picture at each, driven by
 * answers and status events instead of a loop. start() builds the list and nextStep() moves along
 * it; the status event that shows the new value leads to shootWhenIdle() and shoot(), and
 * onTakePicture() goes back to nextStep(). Set and picture calls go through call(), whose two
 * answer queues outlive a series so that late answers are not taken for those of the next one.
 */
#include "BracketingSeries.h"

#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "cameraremoteapi/Device.h"
#include "component/I18n.h"

#include <algorithm>

namespace {

bool isAuto(const QString &value)
{
    return value.toUpper() == QLatin1String("AUTO");
}

} // namespace

BracketingSeries::BracketingSeries(SorvaneAndroid *app, Setter setter, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_setter(std::move(setter))
{ }

std::optional<QStringList> BracketingSeries::seriesList(const QList<PickerItem> &items,
                                                        const QString &startValue, int range,
                                                        bool leavesOutAuto)
{
    if (items.isEmpty() || items.size() > MAX_LIST_SIZE || startValue.isEmpty() || range < 0
        || range > MAX_RANGE)
        return std::nullopt;
    qsizetype found = -1;
    // The first match wins if the list holds the value twice.
    for (qsizetype i = 0; i < items.size() && found < 0; ++i) {
        if (items.at(i).value == startValue)
            found = i;
    }
    if (found < 0)
        return std::nullopt;
    // The window is cut at the ends of the list, not shifted: with 10 items, the start value at
    // index 1 and range 2 it covers indexes 0 to 3, so four values instead of five.
    const qsizetype first = qMax<qsizetype>(0, found - range);
    const qsizetype last = qMin<qsizetype>(items.size() - 1, found + range);
    if (first == last)
        return QStringList {items.at(found).value};
    QStringList values;
    for (qsizetype i = first; i <= last; ++i) {
        const QString &value = items.at(i).value;
        if (leavesOutAuto && isAuto(value))
            continue;
        values.append(value);
    }
    return values;
}

void BracketingSeries::start(const BracketingType &type, const QList<PickerItem> &items)
{
    if (m_nowDoingBracketing)
        return;
    qCDebug(lcMode).noquote() << QStringLiteral("BracketingSeries.start ")
            + type.bracketingTypeAbbreviation();
    m_nowDoingBracketing = true;
    m_picturesTaken = 0;
    if (m_device != m_app->device()) {
        // Another camera owes none of the answers the last one did.
        forgetOwedAnswers();
        m_device = m_app->device();
    }
    const DeviceStatus *status = m_device ? m_device->status() : nullptr;
    m_startValue = status ? m_setter.currentValue(*status).value_or(QString()) : QString();
    m_bracketingRange = type.range;
    if (m_setter.leavesOutAuto && isAuto(m_startValue)) {
        // Stops before the alert goes out, so whoever handles the alert already finds the series
        // over.
        stop();
        Q_EMIT alertRequested(
            I18n::text(QStringLiteral("PLEASE_SELECT_ISO_VALUE_ANYTHING_EXCEPT_AUTO")), true);
        return;
    }
    const auto values = seriesList(items, m_startValue, m_bracketingRange, m_setter.leavesOutAuto);
    if (!values) {
        fail("JUST_NO_RESPONSE_FROM_DEVICE");
        return;
    }
    m_bracketingValueList = *values;
    nextStep();
}

void BracketingSeries::nextStep()
{
    if (!m_device) {
        fail("JUST_NO_RESPONSE_FROM_DEVICE");
        return;
    }
    // The index rests at -1 between series, so the first call lands on step 0.
    ++m_currentBracketingValueIndex;
    if (m_currentBracketingValueIndex >= m_bracketingValueList.size()) {
        // Back to where the user was; nothing waits for the answer.
        const QString startValue = m_startValue;
        call(m_setAnswers, m_setter.method, false, &BracketingSeries::onSetAnswer,
             [this, startValue] {
                 if (m_device)
                     m_setter.send(*m_device, startValue);
             });
        stop();
        return;
    }
    // Connected once per series and before the set call goes out, so the status event that
    // confirms the value is not missed.
    if (!m_statusConnection)
        m_statusConnection = m_device->listen(QLatin1String(ApiCallEvent::GET_EVENT), this,
                                              [this](const ApiCallEvent &) { onGetEvent(); });
    const QString value = m_bracketingValueList.at(m_currentBracketingValueIndex);
    qCDebug(lcMode).noquote() << QStringLiteral("BracketingSeries.nextStep ") + value;
    Q_EMIT stepStarted(m_currentBracketingValueIndex + 1, int(m_bracketingValueList.size()));
    // A camera that already has the value may have no change to report, so waiting for an event
    // here could hold up the step.
    if (statusHasStepValue()) {
        shootWhenIdle();
        return;
    }
    call(m_setAnswers, m_setter.method, true, &BracketingSeries::onSetAnswer, [this, value] {
        if (m_device)
            m_setter.send(*m_device, value);
    });
}

bool BracketingSeries::statusHasStepValue() const
{
    const DeviceStatus *status = m_device ? m_device->status() : nullptr;
    if (!status || m_currentBracketingValueIndex < 0
        || m_currentBracketingValueIndex >= m_bracketingValueList.size())
        return false;
    // With no current value the optional is empty and equals no list value, so the step goes on
    // waiting.
    return m_setter.currentValue(*status)
        == m_bracketingValueList.at(m_currentBracketingValueIndex);
}

void BracketingSeries::call(OwedAnswers &owed, const char *key, bool awaited,
                            void (BracketingSeries::*handler)(const ApiCallEvent &),
                            const std::function<void()> &send)
{
    // Answers the Device dropped (a force stop reports none) are not waited for forever.
    if (owed.awaited.size() >= MAX_OWED_ANSWERS) {
        // With the queue emptied, the new call is its only entry and is sent at once.
        owed.awaited.clear();
        owed.waiting = {};
    }
    // A newer call replaces one that has not been sent, so no more than one waits per queue.
    dropWaiting(owed);
    owed.awaited.append(awaited);
    if (!owed.connection)
        owed.connection = m_device->listen(
            QLatin1String(key), this, [this, &owed, handler](const ApiCallEvent &event) {
                // Ignores an answer that no sent call can account for: the queue is empty, or its
                // one entry is the call still waiting.
                if (owed.awaited.isEmpty() || (owed.waiting && owed.awaited.size() == 1))
                    return;
                // Answers are matched to calls by order alone, so the oldest entry is taken even
                // when its series is over.
                const bool mine = owed.awaited.takeFirst();
                if (owed.awaited.isEmpty()) {
                    disconnect(owed.connection);
                    owed.connection = {};
                } else if (owed.waiting && owed.awaited.size() == 1) {
                    // Emptied before the call is made, so that an answer arriving during the send
                    // finds the call counted as sent.
                    std::exchange(owed.waiting, {})();
                }
                // Runs last because the handler may start another call or stop the series, and
                // both change this same queue.
                if (mine)
                    (this->*handler)(event);
            });
    // If an old answer is still owed, the queue goes from [false] to [false, true] and the new
    // call waits. The old answer removes the false and sends the call; the next answer takes the
    // true and reaches the handler.
    if (owed.awaited.size() > 1)
        owed.waiting = send;
    else
        send();
}

void BracketingSeries::dropWaiting(OwedAnswers &owed)
{
    if (!owed.waiting)
        return;
    owed.waiting = {};
    // The waiting call's flag is the last one, so the flags of calls already sent keep their
    // order.
    owed.awaited.removeLast();
}

void BracketingSeries::forgetOwedAnswers()
{
    for (OwedAnswers *owed : {&m_setAnswers, &m_pictureAnswers}) {
        disconnect(owed->connection);
        owed->connection = {};
        owed->awaited.clear();
        owed->waiting = {};
    }
}

void BracketingSeries::onSetAnswer(const ApiCallEvent &event)
{
    // On success the step goes on when the status reports the new value.
    if (!event.success)
        fail("JUST_NO_RESPONSE_FROM_DEVICE");
}

void BracketingSeries::onGetEvent()
{
    if (m_nowDoingBracketing && !m_nowShooting && statusHasStepValue())
        shootWhenIdle();
}

void BracketingSeries::shootWhenIdle()
{
    // Set before the idle check, so status events that come during the wait do not start a second
    // picture for this step.
    m_nowShooting = true;
    if (!m_nowDoingBracketing)
        return;
    const DeviceStatus *status = m_device ? m_device->status() : nullptr;
    if (status && status->cameraStatus() == QStringLiteral("IDLE")) {
        shoot();
        return;
    }
    // One single-shot timer is made on first use and armed again after each check that finds the
    // camera busy, until it is idle or stop() ends the wait.
    if (!m_waitIdleTimer) {
        m_waitIdleTimer = new QTimer(this);
        m_waitIdleTimer->setSingleShot(true);
        m_waitIdleTimer->setInterval(WAIT_IDLE_TIME);
        connect(m_waitIdleTimer, &QTimer::timeout, this, [this] {
            if (m_nowDoingBracketing)
                shootWhenIdle();
        });
    }
    m_waitIdleTimer->start();
}

void BracketingSeries::shoot()
{
    if (!m_nowDoingBracketing || !m_device)
        return;
    call(m_pictureAnswers, ApiCallEvent::ACT_TAKE_PICTURE, true, &BracketingSeries::onTakePicture,
         [this] {
             if (m_device)
                 m_device->actTakePicture();
         });
}

void BracketingSeries::onTakePicture(const ApiCallEvent &event)
{
    if (!event.success) {
        fail("JUST_NO_RESPONSE_FROM_DEVICE");
        return;
    }
    // Cleared before nextStep(), which may set it again at once if the camera already has the next
    // value.
    m_nowShooting = false;
    ++m_picturesTaken;
    nextStep();
}

void BracketingSeries::fail(const char *messageKey)
{
    stop();
    Q_EMIT alertRequested(I18n::text(QLatin1String(messageKey)), true);
}

void BracketingSeries::stop()
{
    qCDebug(lcMode) << "BracketingSeries.stop";
    m_nowDoingBracketing = false;
    m_nowShooting = false;
    disconnect(m_statusConnection);
    m_statusConnection = {};
    for (OwedAnswers *owed : {&m_setAnswers, &m_pictureAnswers}) {
        dropWaiting(*owed); // a call not sent yet is not sent at all
        // The flags are turned off, not removed: the answers may still come, and each must use up
        // its own entry or it would be taken for the answer to a later call.
        std::fill(owed->awaited.begin(), owed->awaited.end(), false);
    }
    m_startValue.clear();
    m_bracketingRange = 0;
    m_currentBracketingValueIndex = -1;
    m_bracketingValueList.clear();
    if (m_waitIdleTimer)
        m_waitIdleTimer->stop();
    // Sent last, when the state is already reset, and also when no series was running.
    Q_EMIT stopped();
}
