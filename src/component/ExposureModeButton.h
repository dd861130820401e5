#pragma once
#include "PickerButton.h"

// Exposure-mode picker: the camera's exposure modes, localised, without "Aperture" and
// "Shutter" (no aperture or shutter speed can be chosen here). Shown once at creation
// when the camera supports setExposureMode; its owner decides afterwards.
class ExposureModeButton : public PickerButton
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by its mode")
public:
    explicit ExposureModeButton(SorvaneAndroid *app, QObject *parent = nullptr);

    // The bundle's name for a mode ("Program Auto" -> key EXPOSURE_MODE_PROGRAM_AUTO), or
    // the mode itself when the bundle has none.
    static QString geti18nExposureMode(const QString &mode);

protected:
    void buildList() override;
    std::optional<QString> currentValue(const DeviceStatus &status) const override;
    void sendSetCall(Device &device, const QString &value) override;
};
