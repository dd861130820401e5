#pragma once
#include "PickerModeView.h"
#include "component/BracketingType.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AutoBracketingButton;
class BracketingTypeButton;
class SorvaneAndroid;

// EV and ISO bracketing: the shared labels and pickers, with the "BKT" type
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
class BracketingMode : public PickerModeView
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_MOC_INCLUDE("component/AutoBracketingButton.h")
    Q_MOC_INCLUDE("component/BracketingTypeButton.h")
    Q_MOC_INCLUDE("cameraremoteapi/example/ZoomButton.h")
    Q_PROPERTY(AutoBracketingButton *shootButton READ shootButton CONSTANT)
    Q_PROPERTY(BracketingTypeButton *bracketingTypeButton READ bracketingTypeButton CONSTANT)
    Q_PROPERTY(ZoomButton *zoomPlusButton READ zoomInButton CONSTANT)
    Q_PROPERTY(ZoomButton *zoomMinusButton READ zoomOutButton CONSTANT)
    Q_PROPERTY(QString modeLabel READ modeLabel NOTIFY modeLabelChanged)
    Q_PROPERTY(QString exposureModeMessageText READ exposureModeMessageText CONSTANT)
    Q_PROPERTY(QString setProgramAutoLabel READ setProgramAutoLabel CONSTANT)
    Q_PROPERTY(bool exposureModeMessageVisible READ exposureModeMessageVisible NOTIFY
                   exposureModeMessageVisibleChanged)
    Q_PROPERTY(qreal evLabelScale READ evLabelScale NOTIFY labelScaleChanged)
    Q_PROPERTY(qreal isoLabelScale READ isoLabelScale NOTIFY labelScaleChanged)
    Q_PROPERTY(bool partsEnabled READ partsEnabled NOTIFY partsEnabledChanged)
    // Where a running series stands: "2 / 5"; empty when none runs.
    Q_PROPERTY(QString stepLabel READ stepLabel NOTIFY stepChanged)
    Q_PROPERTY(QString stepCaption READ stepCaption CONSTANT)
public:
    static constexpr qreal BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE = 1;
    static constexpr qreal BRACKETING_TARGET_ITEM_LABEL_BIG_SCALE = 1.5;
    // The camera's own spelling of the exposure mode, both compared with its status and sent back
    // to it, so it must not be translated.
    static constexpr const char *PROGRAM_AUTO = "Program Auto";

    // app must not be null: its device is read at once for the type button. The device itself may
    // be missing.
    BracketingMode(SorvaneAndroid *app, QObject *parent = nullptr);
    // Drops the stop listeners before QObject's destructor deletes the child pickers.
    ~BracketingMode() override;

    AutoBracketingButton *shootButton() const { return m_shootButton; }
    BracketingTypeButton *bracketingTypeButton() const { return m_bracketingTypeButton; }
    QString modeLabel() const { return m_modeLabel; }
    QString exposureModeMessageText() const;
    QString setProgramAutoLabel() const;
    bool exposureModeMessageVisible() const { return m_exposureModeMessageVisible; }
    qreal evLabelScale() const { return m_evLabelScale; }
    qreal isoLabelScale() const { return m_isoLabelScale; }
    bool partsEnabled() const { return m_partsEnabled; }
    std::optional<BracketingType> currentBracketingType() const;

    void enableShootButton() override;
    void forceStop() override;

public Q_SLOTS:
    void onShootButtonTapped();
    void onSetProgramAutoTapped();
    // Only while the parts are enabled: a running series keeps them as they are.
    void onDisplayPartsButtonTapped() override;

Q_SIGNALS:
    void modeLabelChanged();
    void exposureModeMessageVisibleChanged();
    void labelScaleChanged();
    void partsEnabledChanged();
    void stepChanged();

protected:
    void setLeadVisible(bool visible) override;
    void resizeLead(qreal width, qreal height) override;
    void onGetEvent() override;

public:
    QString stepLabel() const { return m_stepLabel; }
    QString stepCaption() const;

private:
    void onTypeSelected(const BracketingType &type);
    void setStepLabel(const QString &label);
    void onBracketingStopped();
    void listenForBracketingStopped(bool listen);
    bool isProgramAuto() const;
    void showOrHideExposureModeMessage();
    void setPartsEnabled(bool enabled);
    void setModeLabel(const QString &label);
    void setLabelScales(qreal ev, qreal iso);

    AutoBracketingButton *m_shootButton;
    BracketingTypeButton *m_bracketingTypeButton;
    QList<QMetaObject::Connection> m_stoppedConnections;
    QString m_modeLabel;
    QString m_stepLabel;
    bool m_exposureModeMessageVisible = false;
    qreal m_evLabelScale = BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE;
    qreal m_isoLabelScale = BRACKETING_TARGET_ITEM_LABEL_NORMAL_SCALE;
    bool m_partsEnabled = true;
};
