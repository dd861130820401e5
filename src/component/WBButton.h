#pragma once
#include "PickerButton.h"

#include <QPointer>

// White-balance picker: the modes that getAvailableWhiteBalance offers, localised,
// without the colour-temperature mode (no temperature can be chosen here). The list is
// asked for again while the picker is shown without items.
class WBButton : public PickerButton
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by its mode")
public:
    static constexpr const char *COLOR_TEMPERATURE = "Color Temperature";

    explicit WBButton(SorvaneAndroid *app, QObject *parent = nullptr);

    // The bundle's name for a mode ("Auto WB" -> key WHITE_BALANCE_MODE_AUTO_WB), or the
    // mode itself when the bundle has none.
    static QString geti18nWhiteBalanceMode(const QString &mode);

public Q_SLOTS:
    void showOrHide();

protected:
    void buildList() override;
    std::optional<QString> currentValue(const DeviceStatus &status) const override;
    void sendSetCall(Device &device, const QString &value) override;

private:
    void applyVisibility();
    void onGetAvailableWhiteBalance(const ApiCallEvent &event);

    // The camera asked and not yet answered: it is not asked again meanwhile.
    QPointer<Device> m_askedDevice;
};
