#pragma once
#include "ModeView.h"
#include "component/BracketingType.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AutoBracketingButton;
class BracketingTypeButton;
class EVButton;
class ISOButton;
class ModeButton;
class SorvaneAndroid;
class WBButton;
class ZoomButton;

// EV and ISO bracketing: the normal mode's labels and pickers, with the "BKT" type
// button in place of the exposure-mode picker and a start/stop shutter. The series runs
// in the EV or ISO picker; while it runs every part but the shutter is disabled (the
// root view's mode selector too), the bracketed value's label is drawn big and the
// screen is kept on.
//
//   stopped --tap, "Program Auto", type chosen--> running (picker's startBracketing)
//   running --tap--> picker's stopBracketing;  running --bracketingStopped--> stopped
//   any --forceStop--> stopped, type forgotten
//
// Outside "Program Auto" a message panel offers to switch the camera to it.
class BracketingMode : public ModeView
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_MOC_INCLUDE("component/AutoBracketingButton.h")
    Q_MOC_INCLUDE("component/BracketingTypeButton.h")
    Q_MOC_INCLUDE("component/EVButton.h")
    Q_MOC_INCLUDE("component/ISOButton.h")
    Q_MOC_INCLUDE("component/WBButton.h")
    Q_MOC_INCLUDE("component/ModeButton.h")
    Q_MOC_INCLUDE("cameraremoteapi/example/ZoomButton.h")
    Q_PROPERTY(AutoBracketingButton *shootButton READ shootButton CONSTANT)
    Q_PROPERTY(BracketingTypeButton *bracketingTypeButton READ bracketingTypeButton CONSTANT)
    Q_PROPERTY(ZoomButton *zoomPlusButton READ zoomPlusButton CONSTANT)
    Q_PROPERTY(ZoomButton *zoomMinusButton READ zoomMinusButton CONSTANT)
    Q_PROPERTY(EVButton *evButton READ evButton CONSTANT)
    Q_PROPERTY(ISOButton *isoButton READ isoButton CONSTANT)
    Q_PROPERTY(WBButton *wbButton READ wbButton CONSTANT)
    Q_PROPERTY(QString modeLabel READ modeLabel NOTIFY modeLabelChanged)
    Q_PROPERTY(QString displayPartsLabel READ displayPartsLabel CONSTANT)
    Q_PROPERTY(QString exposureModeMessageText READ exposureModeMessageText CONSTANT)
    Q_PROPERTY(QString setProgramAutoLabel READ setProgramAutoLabel CONSTANT)
    Q_PROPERTY(bool exposureModeMessageVisible READ exposureModeMessageVisible NOTIFY
                   exposureModeMessageVisibleChanged)
    Q_PROPERTY(QString currentExposureModeLabel READ currentExposureModeLabel NOTIFY labelsChanged)
    Q_PROPERTY(QString currentExposureCompensationLabel READ currentExposureCompensationLabel NOTIFY
                   labelsChanged)
    Q_PROPERTY(QString currentISOLabel READ currentISOLabel NOTIFY labelsChanged)
    Q_PROPERTY(qreal evLabelScale READ evLabelScale NOTIFY labelScaleChanged)
    Q_PROPERTY(qreal isoLabelScale READ isoLabelScale NOTIFY labelScaleChanged)
    Q_PROPERTY(
        bool exposureModeLabelVisible READ exposureModeLabelVisible NOTIFY labelVisibilityChanged)
    Q_PROPERTY(bool evLabelVisible READ evLabelVisible NOTIFY labelVisibilityChanged)
    Q_PROPERTY(bool isoLabelVisible READ isoLabelVisible NOTIFY labelVisibilityChanged)
    Q_PROPERTY(bool partsEnabled READ partsEnabled NOTIFY partsEnabledChanged)
    Q_PROPERTY(bool hideParts READ hideParts NOTIFY hidePartsChanged)
    Q_PROPERTY(QString viewState READ viewState NOTIFY viewStateChanged)
    Q_PROPERTY(QList<QObject *> programAutoGroupPortrait READ programAutoGroupPortrait NOTIFY
                   pickerGroupsChanged)
    Q_PROPERTY(QList<QObject *> programAutoGroupLandscape READ programAutoGroupLandscape NOTIFY
                   pickerGroupsChanged)
    Q_PROPERTY(QStringList upperRightLabelOrder READ upperRightLabelOrder NOTIFY viewStateChanged)
public:
    static constexpr qreal BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE = 1;
    static constexpr qreal BRACKETING_TARGET_ITEM_LABEL_BIG_SCALE = 1.5;
    static constexpr const char *PROGRAM_AUTO = "Program Auto";

    BracketingMode(SorvaneAndroid *app, QObject *parent = nullptr);
    ~BracketingMode() override;

    AutoBracketingButton *shootButton() const { return m_shootButton; }
    BracketingTypeButton *bracketingTypeButton() const { return m_bracketingTypeButton; }
    ZoomButton *zoomPlusButton() const { return m_zoomPlusButton; }
    ZoomButton *zoomMinusButton() const { return m_zoomMinusButton; }
    EVButton *evButton() const { return m_evButton; }
    ISOButton *isoButton() const { return m_isoButton; }
    WBButton *wbButton() const { return m_wbButton; }
    QString modeLabel() const { return m_modeLabel; }
    QString displayPartsLabel() const;
    QString exposureModeMessageText() const;
    QString setProgramAutoLabel() const;
    bool exposureModeMessageVisible() const { return m_exposureModeMessageVisible; }
    QString currentExposureModeLabel() const { return m_exposureModeLabel; }
    QString currentExposureCompensationLabel() const { return m_evLabel; }
    QString currentISOLabel() const { return m_isoLabel; }
    qreal evLabelScale() const { return m_evLabelScale; }
    qreal isoLabelScale() const { return m_isoLabelScale; }
    bool exposureModeLabelVisible() const { return m_exposureModeLabelVisible; }
    bool evLabelVisible() const { return m_evLabelVisible; }
    bool isoLabelVisible() const { return m_isoLabelVisible; }
    bool partsEnabled() const { return m_partsEnabled; }
    bool hideParts() const { return m_hideParts; }
    QString viewState() const { return m_viewState; }
    QList<QObject *> programAutoGroupPortrait() const { return m_portraitGroup; }
    QList<QObject *> programAutoGroupLandscape() const { return m_landscapeGroup; }
    QStringList upperRightLabelOrder() const;
    std::optional<BracketingType> currentBracketingType() const;

    void enableShootButton() override;
    void forceStop() override;

public Q_SLOTS:
    void onShootButtonTapped();
    void onSetProgramAutoTapped();
    void onDisplayPartsButtonTapped();
    void resize(qreal width, qreal height);

Q_SIGNALS:
    void modeLabelChanged();
    void exposureModeMessageVisibleChanged();
    void labelsChanged();
    void labelScaleChanged();
    void labelVisibilityChanged();
    void partsEnabledChanged();
    void hidePartsChanged();
    void viewStateChanged();
    void pickerGroupsChanged();

private:
    void listenForStatus();
    void onGetEvent();
    void onTypeSelected(const BracketingType &type);
    void onBracketingStopped();
    void listenForBracketingStopped(bool listen);
    bool isProgramAuto() const;
    void showOrHideExposureModeMessage();
    void updatePartsVisibility();
    void updateLabels();
    void placePickers();
    void setPartsEnabled(bool enabled);
    void setHideParts(bool hide);
    void setModeLabel(const QString &label);
    void setLabelScales(qreal ev, qreal iso);
    void setLabelVisibility(bool exposureMode, bool ev, bool iso);

    AutoBracketingButton *m_shootButton;
    BracketingTypeButton *m_bracketingTypeButton;
    ZoomButton *m_zoomPlusButton;
    ZoomButton *m_zoomMinusButton;
    EVButton *m_evButton;
    ISOButton *m_isoButton;
    WBButton *m_wbButton;
    QMetaObject::Connection m_statusConnection;
    QList<QMetaObject::Connection> m_stoppedConnections;
    QString m_modeLabel;
    bool m_exposureModeMessageVisible = false;
    QString m_exposureModeLabel;
    QString m_evLabel;
    QString m_isoLabel;
    qreal m_evLabelScale = BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE;
    qreal m_isoLabelScale = BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE;
    bool m_exposureModeLabelVisible = false;
    bool m_evLabelVisible = false;
    bool m_isoLabelVisible = false;
    bool m_partsEnabled = true;
    bool m_hideParts = false;
    QString m_viewState = QStringLiteral("portrait");
    QList<QObject *> m_portraitGroup;
    QList<QObject *> m_landscapeGroup;
};
