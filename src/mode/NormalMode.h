#pragma once
#include "ModeView.h"
#include "ViewState.h"
#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class EVButton;
class ExposureModeButton;
class ISOButton;
class MobileShootButton;
class SorvaneAndroid;
class WBButton;
class DeviceStatus;
class ZoomButton;
struct ApiCallEvent;

// Plain remote shooting: shutter, zoom, the four pickers and the camera's exposure mode,
// compensation and ISO as text, all refreshed from every "getEvent" answer while the
// mode is active (enableShootButton .. forceStop). The display button hides the setting
// parts so the live view is unobstructed; the EV, ISO and WB pickers sit in the picker
// group of the current orientation, never in both.
class NormalMode : public ModeView
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_PROPERTY(MobileShootButton *shootButton READ shootButton CONSTANT)
    Q_PROPERTY(ZoomButton *zoomInButton READ zoomInButton CONSTANT)
    Q_PROPERTY(ZoomButton *zoomOutButton READ zoomOutButton CONSTANT)
    Q_PROPERTY(ExposureModeButton *exposureModeButton READ exposureModeButton CONSTANT)
    Q_PROPERTY(EVButton *evButton READ evButton CONSTANT)
    Q_PROPERTY(ISOButton *isoButton READ isoButton CONSTANT)
    Q_PROPERTY(WBButton *wbButton READ wbButton CONSTANT)
    Q_PROPERTY(QString modeName READ modeName CONSTANT)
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
    Q_PROPERTY(QString viewState READ viewState NOTIFY viewStateChanged)
    // The picker controllers each group holds, as a model for the group's faces.
    Q_PROPERTY(QList<QObject *> programAutoGroupPortrait READ programAutoGroupPortrait NOTIFY
                   pickerGroupsChanged)
    Q_PROPERTY(QList<QObject *> programAutoGroupLandscape READ programAutoGroupLandscape NOTIFY
                   pickerGroupsChanged)
    // Names of the upper-right labels in their order; the mode label moves with the view.
    Q_PROPERTY(QStringList upperRightLabelOrder READ upperRightLabelOrder NOTIFY viewStateChanged)
public:
    static constexpr const char *PORTRAIT = ViewState::PORTRAIT;
    static constexpr const char *LANDSCAPE = ViewState::LANDSCAPE;

    NormalMode(SorvaneAndroid *app, QObject *parent = nullptr);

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

    MobileShootButton *shootButton() const { return m_shootButton; }
    ZoomButton *zoomInButton() const { return m_zoomInButton; }
    ZoomButton *zoomOutButton() const { return m_zoomOutButton; }
    ExposureModeButton *exposureModeButton() const { return m_exposureModeButton; }
    EVButton *evButton() const { return m_evButton; }
    ISOButton *isoButton() const { return m_isoButton; }
    WBButton *wbButton() const { return m_wbButton; }
    QString modeName() const;
    QString displayPartsLabel() const;
    QString currentExposureModeLabel() const { return m_exposureModeLabel; }
    QString currentExposureCompensationLabel() const { return m_evLabel; }
    QString currentISOLabel() const { return m_isoLabel; }
    bool exposureModeLabelVisible() const { return m_exposureModeLabelVisible; }
    bool evLabelVisible() const { return m_evLabelVisible; }
    bool isoLabelVisible() const { return m_isoLabelVisible; }
    bool hideParts() const { return m_hideParts; }
    QString viewState() const { return m_viewState; }
    QList<QObject *> programAutoGroupPortrait() const { return m_portraitGroup; }
    QList<QObject *> programAutoGroupLandscape() const { return m_landscapeGroup; }
    QStringList upperRightLabelOrder() const;

    void enableShootButton() override;
    void forceStop() override;
    void onVolumeButtonEvent(const QString &type) override;

public Q_SLOTS:
    void onDisplayPartsButtonTapped();
    void resize(qreal width, qreal height);

Q_SIGNALS:
    void labelsChanged();
    void labelVisibilityChanged();
    void hidePartsChanged();
    void viewStateChanged();
    void pickerGroupsChanged();

private:
    void listenForStatus();
    void onGetEvent();
    void updatePartsVisibility();
    void updateLabels();
    void placePickers();
    void setHideParts(bool hide);
    void setLabelVisibility(bool exposureMode, bool ev, bool iso);

    MobileShootButton *m_shootButton;
    ZoomButton *m_zoomInButton;
    ZoomButton *m_zoomOutButton;
    ExposureModeButton *m_exposureModeButton;
    EVButton *m_evButton;
    ISOButton *m_isoButton;
    WBButton *m_wbButton;
    QMetaObject::Connection m_statusConnection;
    QString m_exposureModeLabel;
    QString m_evLabel;
    QString m_isoLabel;
    bool m_exposureModeLabelVisible = false;
    bool m_evLabelVisible = false;
    bool m_isoLabelVisible = false;
    bool m_hideParts = false;
    QString m_viewState = QLatin1String(PORTRAIT);
    QList<QObject *> m_portraitGroup;
    QList<QObject *> m_landscapeGroup;
};
