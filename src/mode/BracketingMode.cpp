/*
 * Starts and stops a bracketing series from the shoot button, while the EV or ISO picker does the
 * actual stepping. A start needs the camera in Program Auto and a chosen type; it locks the other
 * parts, connects to the pickers and hands the type to one of them. The picker's bracketingStopped
 * signal then leads to onBracketingStopped, which undoes the set-up and reports the pictures
 * taken. The list of connections doubles as the mark of a running series, so it has to be filled
 * before the picker starts and read before it is cleared.
 */
#include "BracketingMode.h"

#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "component/AutoBracketingButton.h"
#include "component/BracketingTypeButton.h"
#include "component/BracketingSeries.h"
#include "component/EVButton.h"
#include "component/I18n.h"
#include "component/ISOButton.h"
#include "component/ModeButton.h"
#include "component/ScreenControl.h"
#include "component/WBButton.h"

BracketingMode::BracketingMode(SorvaneAndroid *app, QObject *parent)
    : PickerModeView(app, "BRACKETING", parent)
    , m_shootButton(new AutoBracketingButton(this))
    , m_bracketingTypeButton(new BracketingTypeButton(app->device(), this))
    , m_modeLabel(I18n::text(QStringLiteral("BRACKETING")))
{
    connect(m_shootButton, &AutoBracketingButton::tapped, this,
            &BracketingMode::onShootButtonTapped);
    m_shootButton->followPictureRequests(app);
    connect(m_bracketingTypeButton, &BracketingTypeButton::typeSelected, this,
            &BracketingMode::onTypeSelected);
    placePickers();
    listenForStatus();
}

BracketingMode::~BracketingMode()
{
    // The pickers' series report their stop while the mode is half gone.
    listenForBracketingStopped(false);
}

QString BracketingMode::exposureModeMessageText() const
{
    return I18n::text(QStringLiteral("BRACKETING_NEEDS_PROGRAM_AUTO"));
}

QString BracketingMode::setProgramAutoLabel() const
{
    return I18n::text(QStringLiteral("SET_PROGRAM_AUTO"));
}

std::optional<BracketingType> BracketingMode::currentBracketingType() const
{
    return m_bracketingTypeButton->currentBracketingType();
}

// Counterpart of forceStop, which ends the status listening: it is taken up again here, and the
// exposure mode message is brought up to date.
void BracketingMode::enableShootButton()
{
    qCDebug(lcMode) << "BracketingMode.enableShootButton";
    showOrHideExposureModeMessage();
    m_shootButton->setEnabled(true);
    listenForStatus();
    showHiddenParts();
    updateLabels();
}

void BracketingMode::forceStop()
{
    qCDebug(lcMode) << "BracketingMode.forceStop";
    m_shootButton->setAutoBracketingState(AutoBracketingButton::AUTO_BRACKETING_STOPPED);
    // Cut before the pickers are stopped, so their bracketingStopped does not reach
    // onBracketingStopped and no seriesEnded goes out for a forced stop.
    listenForBracketingStopped(false);
    setPartsEnabled(true);
    // Both are stopped without asking which one runs, so this does not depend on the chosen type,
    // which is cleared below.
    evButton()->stopBracketing();
    isoButton()->stopBracketing();
    setLabelScales(BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE,
                   BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE);
    m_bracketingTypeButton->clearCurrentBracketingType();
    setModeLabel(I18n::text(QStringLiteral("BRACKETING")));
    app()->screenControl()->withdrawKeepScreenOn();
    stopListeningForStatus();
    stopZooming();
}

bool BracketingMode::isProgramAuto() const
{
    Device *device = app()->device();
    const DeviceStatus *status = device ? device->status() : nullptr;
    // With no device or no status yet the answer is false, so the message shows and no series can
    // start.
    return status && status->currentExposureMode() == QLatin1String(PROGRAM_AUTO);
}

void BracketingMode::showOrHideExposureModeMessage()
{
    const bool show = !isProgramAuto();
    if (m_exposureModeMessageVisible == show)
        return;
    m_exposureModeMessageVisible = show;
    Q_EMIT exposureModeMessageVisibleChanged();
}

void BracketingMode::onGetEvent()
{
    // Each status answer may bring a changed exposure mode, so the message follows the camera
    // without a tap.
    showOrHideExposureModeMessage();
    PickerModeView::onGetEvent();
}

void BracketingMode::onTypeSelected(const BracketingType &type)
{
    setModeLabel(type.bracketingTypeAbbreviation() + QLatin1Char(' ')
                 + I18n::text(QStringLiteral("WORD_BRACKETING")));
}

void BracketingMode::onShootButtonTapped()
{
    const auto type = currentBracketingType();
    if (m_shootButton->isStarted()) {
        qCDebug(lcMode) << "BracketingMode.stopBracketing";
        // Only the picker is told to stop; labels, screen and parts are restored when its signal
        // arrives in onBracketingStopped. Any type but ISO goes to the EV picker, as does no type.
        if (type && type->value == QLatin1String(BracketingTypeEvent::ISO_SPEED_RATE))
            isoButton()->stopBracketing();
        else
            evButton()->stopBracketing();
        return;
    }
    // Checked before the type: with neither condition met, the user sees the exposure mode message
    // and no alert.
    if (!isProgramAuto()) {
        showOrHideExposureModeMessage();
        return;
    }
    if (!type) {
        Q_EMIT alertRequested(I18n::text(QStringLiteral("PLEASE_SELECT_BRACKETING_TYPE")), true);
        return;
    }
    qCDebug(lcMode).noquote() << QStringLiteral("BracketingMode.startBracketing ")
            + type->bracketingTypeAbbreviation();
    setPartsEnabled(false);
    // Has to precede startBracketing, or a stop signalled from within that call would be missed
    // and the parts would stay locked.
    listenForBracketingStopped(true);
    m_shootButton->setAutoBracketingState(AutoBracketingButton::AUTO_BRACKETING_STARTED);
    app()->screenControl()->requestKeepScreenOn();
    // Sent before the picker starts, so that seriesEnded cannot come ahead of it.
    Q_EMIT seriesStarted();
    if (type->value == QLatin1String(BracketingTypeEvent::EXPOSURE_COMPENSATION)) {
        setLabelScales(BRACKETING_TARGET_ITEM_LABEL_BIG_SCALE,
                       BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE);
        evButton()->startBracketing(*type);
    } else if (type->value == QLatin1String(BracketingTypeEvent::ISO_SPEED_RATE)) {
        setLabelScales(BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE,
                       BRACKETING_TARGET_ITEM_LABEL_BIG_SCALE);
        isoButton()->startBracketing(*type);
    } else {
        // No picker takes such a type, so the set-up is undone at once. The connections already
        // exist, so seriesStarted still gets its seriesEnded.
        onBracketingStopped();
    }
}

void BracketingMode::listenForBracketingStopped(bool listen)
{
    // Old connections go first even when listening again, so repeated calls never deliver one stop
    // twice.
    for (const QMetaObject::Connection &c : std::as_const(m_stoppedConnections))
        disconnect(c);
    m_stoppedConnections.clear();
    if (!listen)
        return;
    // Both pickers' series share this label: step 2 of 5 reads "2 / 5".
    const auto onStep = [this](int step, int steps) {
        setStepLabel(QStringLiteral("%1 / %2").arg(step).arg(steps));
    };
    m_stoppedConnections = {connect(evButton(), &EVButton::bracketingStopped, this,
                                    &BracketingMode::onBracketingStopped),
                            connect(isoButton(), &ISOButton::bracketingStopped, this,
                                    &BracketingMode::onBracketingStopped),
                            connect(&evButton()->bracketing(), &BracketingSeries::stepStarted,
                                    this, onStep),
                            connect(&isoButton()->bracketing(), &BracketingSeries::stepStarted,
                                    this, onStep)};
}

void BracketingMode::onBracketingStopped()
{
    qCDebug(lcMode) << "BracketingMode.onBracketingStopped";
    setLabelScales(BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE,
                   BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE);
    // Read before the next line empties the list. If no series was being listened to, the rest is
    // still reset but no seriesEnded is sent.
    const bool running = !m_stoppedConnections.isEmpty();
    listenForBracketingStopped(false);
    m_shootButton->setAutoBracketingState(AutoBracketingButton::AUTO_BRACKETING_STOPPED);
    app()->screenControl()->withdrawKeepScreenOn();
    setPartsEnabled(true);
    setStepLabel(QString());
    if (running) {
        const auto type = currentBracketingType();
        const bool iso = type && type->value == QLatin1String(BracketingTypeEvent::ISO_SPEED_RATE);
        // The count comes from the picker that ran: ISO for the ISO type, EV otherwise.
        Q_EMIT seriesEnded(iso ? isoButton()->bracketing().picturesTaken()
                               : evButton()->bracketing().picturesTaken());
    }
}

void BracketingMode::setStepLabel(const QString &label)
{
    updateValue(m_stepLabel, label, &BracketingMode::stepChanged);
}

QString BracketingMode::stepCaption() const
{
    return I18n::text(QStringLiteral("BRACKETING_STEP"));
}

void BracketingMode::onSetProgramAutoTapped()
{
    Device *device = app()->device();
    if (!device)
        return;
    qCDebug(lcMode) << "BracketingMode.setExposureMode";
    // Registered before the call is sent, so the answer finds its listener. Success needs nothing
    // here: the message disappears once a status answer reports Program Auto.
    device->listenOnce(
        QLatin1String(ApiCallEvent::SET_EXPOSURE_MODE), this, [this](const ApiCallEvent &event) {
            if (!event.success)
                Q_EMIT alertRequested(I18n::text(QStringLiteral("JUST_NO_RESPONSE_FROM_DEVICE")),
                                      true);
        });
    device->setExposureMode(QLatin1String(PROGRAM_AUTO));
}

void BracketingMode::onDisplayPartsButtonTapped()
{
    // While a series runs the parts stay as they are; the tap is dropped.
    if (!m_partsEnabled)
        return;
    PickerModeView::onDisplayPartsButtonTapped();
}

void BracketingMode::setPartsEnabled(bool enabled)
{
    // Done ahead of the early return, so the selector is set even when the mode's own flag already
    // has this value, as when forceStop is called with no series running.
    if (ModeButton *selector = modeButton())
        selector->setEnabled(enabled);
    if (m_partsEnabled == enabled)
        return;
    m_partsEnabled = enabled;
    if (!enabled) {
        // A list left open would still take a choice.
        m_bracketingTypeButton->onPopupClosed();
        evButton()->onPopupClosed();
        isoButton()->onPopupClosed();
        wbButton()->onPopupClosed();
        stopZooming();
    }
    Q_EMIT partsEnabledChanged();
}

void BracketingMode::setModeLabel(const QString &label)
{
    updateValue(m_modeLabel, label, &BracketingMode::modeLabelChanged);
}

void BracketingMode::setLabelScales(qreal ev, qreal iso)
{
    // Both scales share one signal, so they are compared and stored together and a change of both
    // is announced once.
    if (m_evLabelScale == ev && m_isoLabelScale == iso)
        return;
    m_evLabelScale = ev;
    m_isoLabelScale = iso;
    Q_EMIT labelScaleChanged();
}

void BracketingMode::setLeadVisible(bool visible)
{
    // The lead part of this mode is the bracketing type button; showing and sizing it are passed
    // straight on.
    m_bracketingTypeButton->setVisible(visible);
}

void BracketingMode::resizeLead(qreal width, qreal height)
{
    m_bracketingTypeButton->resize(width, height);
}
