#pragma once
#include "LiveViewModeView.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class DeviceStatus;
class EVButton;
class ISOButton;
class WBButton;

// What the normal and bracketing modes share: the EV, ISO and WB pickers after a lead
// button of the mode's own (the exposure-mode picker, the bracketing type), the camera's
// exposure mode, compensation and ISO as text, refreshed from every "getEvent" answer
// while the mode listens, and the display button that hides the setting parts so the
// live view is unobstructed. The pickers sit in the picker group of the current
// orientation, never in both.
class PickerModeView : public LiveViewModeView
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Base of the normal and bracketing modes")
    Q_MOC_INCLUDE("component/EVButton.h")
    Q_MOC_INCLUDE("component/ISOButton.h")
    Q_MOC_INCLUDE("component/WBButton.h")
    Q_PROPERTY(EVButton *evButton READ evButton CONSTANT)
    Q_PROPERTY(ISOButton *isoButton READ isoButton CONSTANT)
    Q_PROPERTY(WBButton *wbButton READ wbButton CONSTANT)
    Q_PROPERTY(QString displayPartsLabel READ displayPartsLabel CONSTANT)
    Q_PROPERTY(QString currentExposureModeLabel READ currentExposureModeLabel NOTIFY labelsChanged)
    Q_PROPERTY(QString currentExposureCompensationLabel READ currentExposureCompensationLabel NOTIFY
                   labelsChanged)
    Q_PROPERTY(QString currentISOLabel READ currentISOLabel NOTIFY labelsChanged)
    Q_PROPERTY(
        bool exposureModeLabelVisible READ exposureModeLabelVisible NOTIFY labelVisibilityChanged)
    Q_PROPERTY(bool evLabelVisible READ evLabelVisible NOTIFY labelVisibilityChanged)
    Q_PROPERTY(bool isoLabelVisible READ isoLabelVisible NOTIFY labelVisibilityChanged)
    Q_PROPERTY(bool hideParts READ hideParts NOTIFY hidePartsChanged)
    // The picker controllers each group holds, as a model for the group's faces.
    Q_PROPERTY(QList<QObject *> programAutoGroupPortrait READ programAutoGroupPortrait NOTIFY
                   pickerGroupsChanged)
    Q_PROPERTY(QList<QObject *> programAutoGroupLandscape READ programAutoGroupLandscape NOTIFY
                   pickerGroupsChanged)
    // Names of the upper-right labels in their order; the mode label moves with the view.
    Q_PROPERTY(QStringList upperRightLabelOrder READ upperRightLabelOrder NOTIFY viewStateChanged)
public:
    // The exposure-mode, "EV=" and "ISO=" labels of a status; where the status lacks a
    // value, the label keeps what `previous` showed.
    struct StatusLabels
    {
        QString exposureMode;
        QString ev;
        QString iso;
    };
    static StatusLabels statusLabels(const DeviceStatus &status, const StatusLabels &previous);
    // Which value labels show with the parts shown: the exposure mode always, EV and ISO
    // while the camera offers their setters now.
    struct LabelVisibility
    {
        bool exposureMode = false;
        bool ev = false;
        bool iso = false;
    };
    static LabelVisibility labelVisibility(const DeviceStatus *status);
    // The upper-right labels' names in order; the mode label leads in portrait.
    static QStringList upperRightLabelOrderFor(bool portrait);

    EVButton *evButton() const { return m_evButton; }
    ISOButton *isoButton() const { return m_isoButton; }
    WBButton *wbButton() const { return m_wbButton; }
    QString displayPartsLabel() const;
    QString currentExposureModeLabel() const { return m_labels.exposureMode; }
    QString currentExposureCompensationLabel() const { return m_labels.ev; }
    QString currentISOLabel() const { return m_labels.iso; }
    bool exposureModeLabelVisible() const { return m_labelVisibility.exposureMode; }
    bool evLabelVisible() const { return m_labelVisibility.ev; }
    bool isoLabelVisible() const { return m_labelVisibility.iso; }
    bool hideParts() const { return m_hideParts; }
    QList<QObject *> programAutoGroupPortrait() const { return m_portraitGroup; }
    QList<QObject *> programAutoGroupLandscape() const { return m_landscapeGroup; }
    QStringList upperRightLabelOrder() const;

public Q_SLOTS:
    virtual void onDisplayPartsButtonTapped();
    void resize(qreal width, qreal height);

Q_SIGNALS:
    void labelsChanged();
    void labelVisibilityChanged();
    void hidePartsChanged();
    void pickerGroupsChanged();

protected:
    PickerModeView(SorvaneAndroid *app, const char *nameKey, QObject *parent);

    // The mode's own button before the pickers.
    virtual void setLeadVisible(bool visible) = 0;
    virtual void resizeLead(qreal width, qreal height) = 0;
    // Each "getEvent" answer while listening.
    virtual void onGetEvent();

    void listenForStatus();
    void stopListeningForStatus();
    // On entry: parts hidden before come back, and the root view's buttons with them.
    void showHiddenParts();
    void updatePartsVisibility();
    void updateLabels();
    void placePickers();

private:
    void setHideParts(bool hide);
    void setLabelVisibility(const LabelVisibility &visibility);

    EVButton *m_evButton;
    ISOButton *m_isoButton;
    WBButton *m_wbButton;
    QMetaObject::Connection m_statusConnection;
    StatusLabels m_labels;
    LabelVisibility m_labelVisibility;
    bool m_hideParts = false;
    QList<QObject *> m_portraitGroup;
    QList<QObject *> m_landscapeGroup;
};
