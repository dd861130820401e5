#pragma once
#include "PickerButton.h"
#include "component/BracketingType.h"

class BracketingSeries;

// Exposure compensation picker: one item per compensation index from the camera's
// maximum down to its minimum, labelled in EV. Its item list is also the value list
// that the bracketing series of the bracketing mode steps through.
class EVButton : public PickerButton
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by its mode")
public:
    explicit EVButton(SorvaneAndroid *app, QObject *parent = nullptr);

    // The compensation of `index` in EV ("+0.7", "0.0", "-1.5"); empty for an unknown step.
    static QString createEVLabel(int index, const QString &stepIndex);

    // The series state of the bracketing mode's EV series.
    QString evAtTheStartOfBracketing() const;
    const BracketingSeries &bracketing() const { return *m_series; }

public Q_SLOTS:
    void showOrHide();
    // Runs a series from the highest compensation of the window down to the lowest.
    void startBracketing(const BracketingType &type);
    void stopBracketing();
    // Rebuilds the list when the camera's range or step changed and the pop-up is shut.
    void updateEVList();

Q_SIGNALS:
    void bracketingStopped();

protected:
    void buildList() override { updateEVList(); }
    std::optional<QString> currentValue(const DeviceStatus &status) const override;
    void sendSetCall(Device &device, const QString &value) override;

private:
    // The list was built from the range and step the status reports now.
    bool listMatchesStatus() const;

    BracketingSeries *m_series;
    QString m_lastMax;
    QString m_lastMin;
    QString m_lastStepIndex;
};
