/*
 * Decides which kind of phone camera is used, from one process-wide flag that isSupported() and
 * createDefault() both consult. The flag has to be set before either is called to have an effect
 * on it.
 */
#include "PhoneCamera.h"

#include "DeviceCamera.h"
#include "TestPatternCamera.h"

#include <QMediaDevices>

namespace {
bool s_testPatternChosen = false;
}

bool PhoneCamera::isSupported()
{
    return s_testPatternChosen || !QMediaDevices::videoInputs().isEmpty();
}

void PhoneCamera::setTestPatternChosen(bool chosen)
{
    s_testPatternChosen = chosen;
}

bool PhoneCamera::testPatternChosen()
{
    return s_testPatternChosen;
}

PhoneCamera *PhoneCamera::createDefault(QObject *parent)
{
    if (s_testPatternChosen)
        return new TestPatternCamera(QSize(), parent);
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return nullptr;
    return new DeviceCamera(device, parent);
}

QSize PhoneCamera::boundedSize(const QSize &size)
{
    // Each side is bounded on its own, so the aspect ratio can change: 10000 x 0 becomes 8192 x 1.
    return {qBound(1, size.width(), MAX_SIDE), qBound(1, size.height(), MAX_SIDE)};
}
