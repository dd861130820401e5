#pragma once
#include "PickerButton.h"
#include "component/BracketingType.h"

class BracketingSeries;

// ISO sensitivity picker: the camera's candidates, in its order, as label and value.
// Its item list is also the value list of the bracketing mode's ISO series.
class ISOButton : public PickerButton
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by its mode")
public:
    explicit ISOButton(SorvaneAndroid *app, QObject *parent = nullptr);

    // The series state of the bracketing mode's ISO series.
    QString isoSpeedRateAtTheStartOfBracketing() const;
    const BracketingSeries &bracketing() const { return *m_series; }

public Q_SLOTS:
    void showOrHide();
    // Runs a series in the camera's candidate order, "AUTO" left out; refuses to start
    // while the camera's ISO is "AUTO".
    void startBracketing(const BracketingType &type);
    void stopBracketing();
    // Rebuilds the list when the candidates changed and the pop-up is shut.
    void updateIsoList();

Q_SIGNALS:
    void bracketingStopped();

protected:
    void buildList() override { updateIsoList(); }
    std::optional<QString> currentValue(const DeviceStatus &status) const override;
    void sendSetCall(Device &device, const QString &value) override;

private:
    BracketingSeries *m_series;
    QString m_lastCandidates;
};
