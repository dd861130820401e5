#include "NormalMode.h"

#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "cameraremoteapi/DeviceUtil.h"
#include "cameraremoteapi/example/ZoomButton.h"
#include "component/EVButton.h"
#include "component/ExposureModeButton.h"
#include "component/I18n.h"
#include "component/ISOButton.h"
#include "component/MobileShootButton.h"
#include "component/WBButton.h"
#include "event/VolumeButtonEvent.h"

NormalMode::NormalMode(SorvaneAndroid *app, QObject *parent)
    : ModeView(app, parent)
    , m_shootButton(new MobileShootButton(app, this))
    , m_zoomInButton(new ZoomButton(app, this))
    , m_zoomOutButton(new ZoomButton(app, this))
    , m_exposureModeButton(new ExposureModeButton(app, this))
    , m_evButton(new EVButton(app, this))
    , m_isoButton(new ISOButton(app, this))
    , m_wbButton(new WBButton(app, this))
{
    m_zoomOutButton->setZoomDirectionIsIn(false);
    m_exposureModeButton->setCaption(I18n::text(QStringLiteral("EXPOSURE_MODE")));
    connect(m_shootButton, &MobileShootButton::alertRequested, this, &NormalMode::alertRequested);
    for (PickerButton *picker : std::initializer_list<PickerButton *> {
             m_exposureModeButton, m_evButton, m_isoButton, m_wbButton})
        connect(picker, &PickerButton::alertRequested, this, &NormalMode::alertRequested);
    placePickers();
    listenForStatus();
}

QString NormalMode::modeName() const
{
    return I18n::text(QStringLiteral("NORMAL"));
}

QString NormalMode::displayPartsLabel() const
{
    return I18n::text(QStringLiteral("DISPLAY_PARTS"));
}

QStringList NormalMode::upperRightLabelOrder() const
{
    return upperRightLabelOrderFor(m_viewState == QLatin1String(PORTRAIT));
}

QStringList NormalMode::upperRightLabelOrderFor(bool portrait)
{
    QStringList order {QStringLiteral("currentExposureModeLabel"),
                       QStringLiteral("currentExposureCompensationLabel"),
                       QStringLiteral("currentISOLabel")};
    order.insert(portrait ? 0 : 3, QStringLiteral("modeLabel"));
    return order;
}

void NormalMode::listenForStatus()
{
    disconnect(m_statusConnection);
    Device *device = app()->device();
    if (!device)
        return;
    m_statusConnection = device->listen(QLatin1String(ApiCallEvent::GET_EVENT), this,
                                        [this](const ApiCallEvent &) { onGetEvent(); });
}

void NormalMode::enableShootButton()
{
    qCDebug(lcMode) << "NormalMode.enableShootButton";
    m_shootButton->reset();
    listenForStatus();
    if (m_hideParts) {
        // The parts come back with the flag, and the root view's buttons with them.
        setHideParts(false);
        updatePartsVisibility();
        Q_EMIT showHidePartsRequested(false);
    }
    updateLabels();
}

void NormalMode::forceStop()
{
    qCDebug(lcMode) << "NormalMode.forceStop";
    disconnect(m_statusConnection);
    m_zoomInButton->forceStop();
    m_zoomOutButton->forceStop();
}

void NormalMode::onGetEvent()
{
    updatePartsVisibility();
    updateLabels();
    m_evButton->updateEVList();
    m_isoButton->updateIsoList();
}

void NormalMode::onVolumeButtonEvent(const QString &type)
{
    if (type != QLatin1String(VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN))
        return;
    qCDebug(lcMode) << "NormalMode.onVolumeUpButtonDown";
    if (m_shootButton->isEnabled())
        m_shootButton->click();
}

void NormalMode::onDisplayPartsButtonTapped()
{
    setHideParts(!m_hideParts);
    updatePartsVisibility();
    Q_EMIT showHidePartsRequested(m_hideParts);
}

void NormalMode::setHideParts(bool hide)
{
    if (m_hideParts == hide)
        return;
    m_hideParts = hide;
    Q_EMIT hidePartsChanged();
}

void NormalMode::setLabelVisibility(bool exposureMode, bool ev, bool iso)
{
    if (m_exposureModeLabelVisible == exposureMode && m_evLabelVisible == ev
        && m_isoLabelVisible == iso)
        return;
    m_exposureModeLabelVisible = exposureMode;
    m_evLabelVisible = ev;
    m_isoLabelVisible = iso;
    Q_EMIT labelVisibilityChanged();
}

void NormalMode::updatePartsVisibility()
{
    if (m_hideParts) {
        for (PickerButton *picker : std::initializer_list<PickerButton *> {
                 m_exposureModeButton, m_evButton, m_isoButton, m_wbButton})
            picker->setVisible(false);
        setLabelVisibility(false, false, false);
        return;
    }
    m_exposureModeButton->setVisible(true);
    m_evButton->showOrHide();
    m_isoButton->showOrHide();
    m_wbButton->showOrHide();
    Device *device = app()->device();
    const LabelVisibility labels = labelVisibility(device ? device->status() : nullptr);
    setLabelVisibility(labels.exposureMode, labels.ev, labels.iso);
}

NormalMode::LabelVisibility NormalMode::labelVisibility(const DeviceStatus *status)
{
    return {true,
            status
                && status->isApiAvailable(QLatin1String(ApiCallEvent::SET_EXPOSURE_COMPENSATION)),
            status && status->isApiAvailable(QLatin1String(ApiCallEvent::SET_ISO_SPEED_RATE))};
}

void NormalMode::updateLabels()
{
    Device *device = app()->device();
    const DeviceStatus *status = device ? device->status() : nullptr;
    if (!status)
        return;
    const StatusLabels labels = statusLabels(*status, {m_exposureModeLabel, m_evLabel, m_isoLabel});
    if (labels.exposureMode == m_exposureModeLabel && labels.iso == m_isoLabel
        && labels.ev == m_evLabel)
        return;
    m_exposureModeLabel = labels.exposureMode;
    m_isoLabel = labels.iso;
    m_evLabel = labels.ev;
    Q_EMIT labelsChanged();
}

NormalMode::StatusLabels NormalMode::statusLabels(const DeviceStatus &status,
                                                  const StatusLabels &previous)
{
    StatusLabels labels = previous;
    labels.exposureMode.clear();
    if (const auto mode = status.currentExposureMode())
        labels.exposureMode
            = DeviceUtil::displayText(ExposureModeButton::geti18nExposureMode(*mode));
    if (const auto current = status.currentIsoSpeedRate())
        labels.iso = QStringLiteral("ISO=") + DeviceUtil::displayText(*current);
    const auto compensation = status.currentExposureCompensation();
    const auto stepIndex = status.stepIndexOfExposureCompensation();
    bool isIndex = false;
    const int index = compensation ? compensation->toInt(&isIndex) : 0;
    if (isIndex && stepIndex)
        labels.ev = QStringLiteral("EV=") + EVButton::createEVLabel(index, *stepIndex);
    return labels;
}

void NormalMode::resize(qreal width, qreal height)
{
    // A screen still being laid out reports one side at a time; only whole sizes count.
    if (width <= 0 || height <= 0)
        return;
    if (ViewState::update(m_viewState, width, height))
        Q_EMIT viewStateChanged();
    for (PickerButton *picker : std::initializer_list<PickerButton *> {
             m_exposureModeButton, m_evButton, m_isoButton, m_wbButton})
        picker->resize(width, height);
    placePickers();
    updatePartsVisibility();
}

void NormalMode::placePickers()
{
    const bool portrait = m_viewState == QLatin1String(PORTRAIT);
    QList<QObject *> &target = portrait ? m_portraitGroup : m_landscapeGroup;
    QList<QObject *> &other = portrait ? m_landscapeGroup : m_portraitGroup;
    if (other.isEmpty() && !target.isEmpty())
        return;
    other.clear();
    if (target.isEmpty()) {
        target = {m_evButton, m_isoButton, m_wbButton};
        // Their faces are rebuilt in the other group; an open pop-up goes with them.
        m_evButton->onPopupClosed();
        m_isoButton->onPopupClosed();
        m_wbButton->onPopupClosed();
    }
    Q_EMIT pickerGroupsChanged();
}
