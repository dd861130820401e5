#include "BracketingMode.h"

#include "NormalMode.h"
#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "cameraremoteapi/example/ZoomButton.h"
#include "component/AutoBracketingButton.h"
#include "component/BracketingTypeButton.h"
#include "component/EVButton.h"
#include "component/I18n.h"
#include "component/ISOButton.h"
#include "component/ModeButton.h"
#include "component/ScreenControl.h"
#include "component/WBButton.h"

BracketingMode::BracketingMode(SorvaneAndroid *app, QObject *parent)
    : ModeView(app, parent)
    , m_shootButton(new AutoBracketingButton(this))
    , m_bracketingTypeButton(new BracketingTypeButton(app->device(), this))
    , m_zoomPlusButton(new ZoomButton(app, this))
    , m_zoomMinusButton(new ZoomButton(app, this))
    , m_evButton(new EVButton(app, this))
    , m_isoButton(new ISOButton(app, this))
    , m_wbButton(new WBButton(app, this))
    , m_modeLabel(I18n::text(QStringLiteral("BRACKETING")))
{
    m_zoomMinusButton->setZoomDirectionIsIn(false);
    connect(m_shootButton, &AutoBracketingButton::tapped, this,
            &BracketingMode::onShootButtonTapped);
    connect(m_bracketingTypeButton, &BracketingTypeButton::typeSelected, this,
            &BracketingMode::onTypeSelected);
    for (PickerButton *picker :
         std::initializer_list<PickerButton *> {m_evButton, m_isoButton, m_wbButton})
        connect(picker, &PickerButton::alertRequested, this, &BracketingMode::alertRequested);
    placePickers();
    listenForStatus();
}

BracketingMode::~BracketingMode()
{
    // The pickers' series report their stop while the mode is half gone.
    listenForBracketingStopped(false);
}

QString BracketingMode::displayPartsLabel() const
{
    return I18n::text(QStringLiteral("DISPLAY_PARTS"));
}

QString BracketingMode::exposureModeMessageText() const
{
    return I18n::text(QStringLiteral("BRACKETING_NEEDS_PROGRAM_AUTO"));
}

QString BracketingMode::setProgramAutoLabel() const
{
    return I18n::text(QStringLiteral("SET_PROGRAM_AUTO"));
}

QStringList BracketingMode::upperRightLabelOrder() const
{
    return NormalMode::upperRightLabelOrderFor(m_viewState == QLatin1String(NormalMode::PORTRAIT));
}

std::optional<BracketingType> BracketingMode::currentBracketingType() const
{
    return m_bracketingTypeButton->currentBracketingType();
}

void BracketingMode::listenForStatus()
{
    disconnect(m_statusConnection);
    Device *device = app()->device();
    if (!device)
        return;
    m_statusConnection = device->listen(QLatin1String(ApiCallEvent::GET_EVENT), this,
                                        [this](const ApiCallEvent &) { onGetEvent(); });
}

void BracketingMode::enableShootButton()
{
    qCDebug(lcMode) << "BracketingMode.enableShootButton";
    showOrHideExposureModeMessage();
    m_shootButton->setEnabled(true);
    listenForStatus();
    if (m_hideParts) {
        setHideParts(false);
        updatePartsVisibility();
        Q_EMIT showHidePartsRequested(false);
    }
    updateLabels();
}

void BracketingMode::forceStop()
{
    qCDebug(lcMode) << "BracketingMode.forceStop";
    m_shootButton->setAutoBracketingState(AutoBracketingButton::AUTO_BRACKETING_STOPPED);
    listenForBracketingStopped(false);
    setPartsEnabled(true);
    m_evButton->stopBracketing();
    m_isoButton->stopBracketing();
    setLabelScales(BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE,
                   BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE);
    m_bracketingTypeButton->clearCurrentBracketingType();
    setModeLabel(I18n::text(QStringLiteral("BRACKETING")));
    app()->screenControl()->withdrawKeepScreenOn();
    disconnect(m_statusConnection);
    m_zoomPlusButton->forceStop();
    m_zoomMinusButton->forceStop();
}

bool BracketingMode::isProgramAuto() const
{
    Device *device = app()->device();
    const DeviceStatus *status = device ? device->status() : nullptr;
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
    showOrHideExposureModeMessage();
    updatePartsVisibility();
    updateLabels();
    m_evButton->updateEVList();
    m_isoButton->updateIsoList();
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
        if (type && type->value == QLatin1String(BracketingTypeEvent::ISO_SPEED_RATE))
            m_isoButton->stopBracketing();
        else
            m_evButton->stopBracketing();
        return;
    }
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
    listenForBracketingStopped(true);
    m_shootButton->setAutoBracketingState(AutoBracketingButton::AUTO_BRACKETING_STARTED);
    app()->screenControl()->requestKeepScreenOn();
    if (type->value == QLatin1String(BracketingTypeEvent::EXPOSURE_COMPENSATION)) {
        setLabelScales(BRACKETING_TARGET_ITEM_LABEL_BIG_SCALE,
                       BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE);
        m_evButton->startBracketing(*type);
    } else if (type->value == QLatin1String(BracketingTypeEvent::ISO_SPEED_RATE)) {
        setLabelScales(BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE,
                       BRACKETING_TARGET_ITEM_LABEL_BIG_SCALE);
        m_isoButton->startBracketing(*type);
    } else {
        onBracketingStopped();
    }
}

void BracketingMode::listenForBracketingStopped(bool listen)
{
    for (const QMetaObject::Connection &c : std::as_const(m_stoppedConnections))
        disconnect(c);
    m_stoppedConnections.clear();
    if (!listen)
        return;
    m_stoppedConnections = {connect(m_evButton, &EVButton::bracketingStopped, this,
                                    &BracketingMode::onBracketingStopped),
                            connect(m_isoButton, &ISOButton::bracketingStopped, this,
                                    &BracketingMode::onBracketingStopped)};
}

void BracketingMode::onBracketingStopped()
{
    qCDebug(lcMode) << "BracketingMode.onBracketingStopped";
    setLabelScales(BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE,
                   BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE);
    listenForBracketingStopped(false);
    m_shootButton->setAutoBracketingState(AutoBracketingButton::AUTO_BRACKETING_STOPPED);
    app()->screenControl()->withdrawKeepScreenOn();
    setPartsEnabled(true);
}

void BracketingMode::onSetProgramAutoTapped()
{
    Device *device = app()->device();
    if (!device)
        return;
    qCDebug(lcMode) << "BracketingMode.setExposureMode";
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
    if (!m_partsEnabled)
        return;
    setHideParts(!m_hideParts);
    updatePartsVisibility();
    Q_EMIT showHidePartsRequested(m_hideParts);
}

void BracketingMode::setPartsEnabled(bool enabled)
{
    if (ModeButton *selector = modeButton())
        selector->setEnabled(enabled);
    if (m_partsEnabled == enabled)
        return;
    m_partsEnabled = enabled;
    if (!enabled) {
        // A list left open would still take a choice.
        m_bracketingTypeButton->onPopupClosed();
        m_evButton->onPopupClosed();
        m_isoButton->onPopupClosed();
        m_wbButton->onPopupClosed();
        m_zoomPlusButton->forceStop();
        m_zoomMinusButton->forceStop();
    }
    Q_EMIT partsEnabledChanged();
}

void BracketingMode::setHideParts(bool hide)
{
    if (m_hideParts == hide)
        return;
    m_hideParts = hide;
    Q_EMIT hidePartsChanged();
}

void BracketingMode::setModeLabel(const QString &label)
{
    if (m_modeLabel == label)
        return;
    m_modeLabel = label;
    Q_EMIT modeLabelChanged();
}

void BracketingMode::setLabelScales(qreal ev, qreal iso)
{
    if (m_evLabelScale == ev && m_isoLabelScale == iso)
        return;
    m_evLabelScale = ev;
    m_isoLabelScale = iso;
    Q_EMIT labelScaleChanged();
}

void BracketingMode::setLabelVisibility(bool exposureMode, bool ev, bool iso)
{
    if (m_exposureModeLabelVisible == exposureMode && m_evLabelVisible == ev
        && m_isoLabelVisible == iso)
        return;
    m_exposureModeLabelVisible = exposureMode;
    m_evLabelVisible = ev;
    m_isoLabelVisible = iso;
    Q_EMIT labelVisibilityChanged();
}

void BracketingMode::updatePartsVisibility()
{
    if (m_hideParts) {
        m_bracketingTypeButton->setVisible(false);
        for (PickerButton *picker :
             std::initializer_list<PickerButton *> {m_evButton, m_isoButton, m_wbButton})
            picker->setVisible(false);
        setLabelVisibility(false, false, false);
        return;
    }
    m_bracketingTypeButton->setVisible(true);
    m_evButton->showOrHide();
    m_isoButton->showOrHide();
    m_wbButton->showOrHide();
    Device *device = app()->device();
    const NormalMode::LabelVisibility labels
        = NormalMode::labelVisibility(device ? device->status() : nullptr);
    setLabelVisibility(labels.exposureMode, labels.ev, labels.iso);
}

void BracketingMode::updateLabels()
{
    Device *device = app()->device();
    const DeviceStatus *status = device ? device->status() : nullptr;
    if (!status)
        return;
    const NormalMode::StatusLabels labels
        = NormalMode::statusLabels(*status, {m_exposureModeLabel, m_evLabel, m_isoLabel});
    if (labels.exposureMode == m_exposureModeLabel && labels.iso == m_isoLabel
        && labels.ev == m_evLabel)
        return;
    m_exposureModeLabel = labels.exposureMode;
    m_isoLabel = labels.iso;
    m_evLabel = labels.ev;
    Q_EMIT labelsChanged();
}

void BracketingMode::resize(qreal width, qreal height)
{
    if (width <= 0 || height <= 0)
        return;
    if (ViewState::update(m_viewState, width, height))
        Q_EMIT viewStateChanged();
    m_bracketingTypeButton->resize(width, height);
    for (PickerButton *picker :
         std::initializer_list<PickerButton *> {m_evButton, m_isoButton, m_wbButton})
        picker->resize(width, height);
    placePickers();
    updatePartsVisibility();
}

void BracketingMode::placePickers()
{
    // The pickers' faces live in the group of the current orientation only.
    const bool portrait = m_viewState == QLatin1String(NormalMode::PORTRAIT);
    QList<QObject *> &target = portrait ? m_portraitGroup : m_landscapeGroup;
    QList<QObject *> &other = portrait ? m_landscapeGroup : m_portraitGroup;
    if (other.isEmpty() && !target.isEmpty())
        return;
    other.clear();
    target = {m_evButton, m_isoButton, m_wbButton};
    for (PickerButton *picker :
         std::initializer_list<PickerButton *> {m_evButton, m_isoButton, m_wbButton})
        picker->onPopupClosed();
    Q_EMIT pickerGroupsChanged();
}
