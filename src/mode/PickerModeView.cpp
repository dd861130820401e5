/*
 * Keeps the EV, ISO and WB pickers, their labels and the hide switch in step with the camera's
 * status and the screen's shape. A status answer updates visibility, then labels, then the EV and
 * ISO lists; a resize settles the orientation first and then sizes, groups and shows the pickers.
 * Derived modes start the listening and the first placing themselves, since the constructor does
 * neither.
 */
#include "PickerModeView.h"

#include "SorvaneAndroid.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/DeviceStatus.h"
#include "cameraremoteapi/DeviceUtil.h"
#include "cameraremoteapi/event/ApiCallEvent.h"
#include "component/EVButton.h"
#include "component/ExposureModeButton.h"
#include "component/I18n.h"
#include "component/ISOButton.h"
#include "component/WBButton.h"

#include <initializer_list>

PickerModeView::PickerModeView(SorvaneAndroid *app, const char *nameKey, QObject *parent)
    : LiveViewModeView(app, nameKey, PORTRAIT, parent)
    , m_evButton(new EVButton(app, this))
    , m_isoButton(new ISOButton(app, this))
    , m_wbButton(new WBButton(app, this))
{
    for (PickerButton *picker :
         std::initializer_list<PickerButton *> {m_evButton, m_isoButton, m_wbButton})
        connect(picker, &PickerButton::alertRequested, this, &ModeView::alertRequested);
}

QString PickerModeView::displayPartsLabel() const
{
    return I18n::text(QStringLiteral("DISPLAY_PARTS"));
}

QStringList PickerModeView::upperRightLabelOrder() const
{
    return upperRightLabelOrderFor(viewState() == QLatin1String(PORTRAIT));
}

QStringList PickerModeView::upperRightLabelOrderFor(bool portrait)
{
    QStringList order {QStringLiteral("currentExposureModeLabel"),
                       QStringLiteral("currentExposureCompensationLabel"),
                       QStringLiteral("currentISOLabel")};
    // The list holds three names at this point, so index 3 appends: in landscape the mode label
    // follows the ISO label.
    order.insert(portrait ? 0 : 3, QStringLiteral("modeLabel"));
    return order;
}

void PickerModeView::listenForStatus()
{
    // Dropping the old connection first keeps a single listener however often this is called, and
    // lets go of a device that has since been replaced. Without a device nothing is connected
    // until the next call.
    disconnect(m_statusConnection);
    Device *device = app()->device();
    if (!device)
        return;
    m_statusConnection = device->listen(QLatin1String(ApiCallEvent::GET_EVENT), this,
                                        [this](const ApiCallEvent &) { onGetEvent(); });
}

void PickerModeView::stopListeningForStatus()
{
    disconnect(m_statusConnection);
}

void PickerModeView::onGetEvent()
{
    updatePartsVisibility();
    updateLabels();
    m_evButton->updateEVList();
    m_isoButton->updateIsoList();
}

void PickerModeView::showHiddenParts()
{
    if (!m_hideParts)
        return;
    // The flag has to change before the visibility update, which reads it to decide between hiding
    // and showing.
    setHideParts(false);
    updatePartsVisibility();
    Q_EMIT showHidePartsRequested(false);
}

void PickerModeView::onDisplayPartsButtonTapped()
{
    setHideParts(!m_hideParts);
    updatePartsVisibility();
    Q_EMIT showHidePartsRequested(m_hideParts);
}

void PickerModeView::setHideParts(bool hide)
{
    updateValue(m_hideParts, hide, &PickerModeView::hidePartsChanged);
}

void PickerModeView::setLabelVisibility(const LabelVisibility &visibility)
{
    // Status answers keep coming while the mode listens, so an unchanged result returns here and
    // the bound views are not told to read the same values again.
    if (m_labelVisibility.exposureMode == visibility.exposureMode
        && m_labelVisibility.ev == visibility.ev && m_labelVisibility.iso == visibility.iso)
        return;
    m_labelVisibility = visibility;
    Q_EMIT labelVisibilityChanged();
}

void PickerModeView::updatePartsVisibility()
{
    // Returning before the pickers decide for themselves keeps a status answer from bringing one
    // back while the parts are hidden.
    if (m_hideParts) {
        setLeadVisible(false);
        for (PickerButton *picker :
             std::initializer_list<PickerButton *> {m_evButton, m_isoButton, m_wbButton})
            picker->setVisible(false);
        setLabelVisibility({false, false, false});
        return;
    }
    setLeadVisible(true);
    m_evButton->showOrHide();
    m_isoButton->showOrHide();
    m_wbButton->showOrHide();
    Device *device = app()->device();
    // Without a device the status is null, which leaves just the exposure-mode label visible.
    setLabelVisibility(labelVisibility(device ? device->status() : nullptr));
}

PickerModeView::LabelVisibility PickerModeView::labelVisibility(const DeviceStatus *status)
{
    return {true,
            status
                && status->isApiAvailable(QLatin1String(ApiCallEvent::SET_EXPOSURE_COMPENSATION)),
            status && status->isApiAvailable(QLatin1String(ApiCallEvent::SET_ISO_SPEED_RATE))};
}

void PickerModeView::updateLabels()
{
    Device *device = app()->device();
    const DeviceStatus *status = device ? device->status() : nullptr;
    // With no status to read, the last texts stay on screen instead of being blanked.
    if (!status)
        return;
    const StatusLabels labels = statusLabels(*status, m_labels);
    if (labels.exposureMode == m_labels.exposureMode && labels.iso == m_labels.iso
        && labels.ev == m_labels.ev)
        return;
    m_labels = labels;
    Q_EMIT labelsChanged();
}

PickerModeView::StatusLabels PickerModeView::statusLabels(const DeviceStatus &status,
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
    // isIndex stays false when the value is missing or is not an integer, so the fallback 0 is
    // never shown as a real compensation of zero. The label also needs the step index to turn the
    // index into an EV text.
    const int index = compensation ? compensation->toInt(&isIndex) : 0;
    if (isIndex && stepIndex)
        labels.ev = QStringLiteral("EV=") + EVButton::createEVLabel(index, *stepIndex);
    return labels;
}

void PickerModeView::resize(qreal width, qreal height)
{
    // A screen still being laid out reports one side at a time; only whole sizes count.
    if (width <= 0 || height <= 0)
        return;
    // This comes first because placePickers reads the view state to choose the group.
    updateViewState(width, height);
    resizeLead(width, height);
    for (PickerButton *picker :
         std::initializer_list<PickerButton *> {m_evButton, m_isoButton, m_wbButton})
        picker->resize(width, height);
    placePickers();
    updatePartsVisibility();
}

void PickerModeView::placePickers()
{
    const bool portrait = viewState() == QLatin1String(PORTRAIT);
    QList<QObject *> &target = portrait ? m_portraitGroup : m_landscapeGroup;
    QList<QObject *> &other = portrait ? m_landscapeGroup : m_portraitGroup;
    // The pickers already sit in the right group alone, so a resize within one orientation neither
    // closes an open pop-up nor rebuilds the faces. On the very first call both groups are empty
    // and the code goes on to fill one.
    if (other.isEmpty() && !target.isEmpty())
        return;
    // The old group is emptied before the signal, so a view reading both lists never finds a
    // picker in two places.
    other.clear();
    if (target.isEmpty()) {
        target = {m_evButton, m_isoButton, m_wbButton};
        // Their faces are rebuilt in the other group; an open pop-up goes with them.
        for (PickerButton *picker :
             std::initializer_list<PickerButton *> {m_evButton, m_isoButton, m_wbButton})
            picker->onPopupClosed();
    }
    Q_EMIT pickerGroupsChanged();
}
