#pragma once
#include "PickerButton.h"

// ISO sensitivity picker: the camera's candidates, in its order, as label and value.
// Its item list is also the value list of the bracketing mode's ISO series.
class ISOButton : public PickerButton
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by its mode")
public:
    explicit ISOButton(SorvaneAndroid *app, QObject *parent = nullptr);

public Q_SLOTS:
    void showOrHide();
    // Rebuilds the list when the candidates changed and the pop-up is shut.
    void updateIsoList();

protected:
    void buildList() override { updateIsoList(); }
    std::optional<QString> currentValue(const DeviceStatus &status) const override;
    void sendSetCall(Device &device, const QString &value) override;

private:
    QString m_lastCandidates;
};
