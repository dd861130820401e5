/*
 * Asks the platform bridge to open the phone's camera and keeps the outcome as a view state. The
 * message text is chosen from that state at each read, so one change signal serves both.
 */
#include "PhoneCameraMode.h"

#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "ane/intent/IntentANE.h"
#include "component/I18n.h"

PhoneCameraMode::PhoneCameraMode(SorvaneAndroid *app, QObject *parent)
    : ModeView(app, parent)
    , m_viewState(QLatin1String(LAUNCHING))
{ }

QString PhoneCameraMode::message() const
{
    return I18n::text(QLatin1String(m_viewState == QLatin1String(FAIL) ? "LAUNCH_PHONE_CAMERA_FAIL"
                                                                       : "LAUNCHING_PHONE_CAMERA"));
}

void PhoneCameraMode::launchPhoneCamera()
{
    qCDebug(lcMode) << "PhoneCameraMode.launchPhoneCamera";
    // Returning to launching before the call clears the failure text of an earlier attempt.
    setViewState(LAUNCHING);
    if (!SorvaneAndroid::getIntentANE()->callLaunchCamera()) {
        qCDebug(lcMode) << "PhoneCameraMode.launchPhoneCamera: failed";
        setViewState(FAIL);
    }
}

void PhoneCameraMode::setViewState(const char *state)
{
    updateValue(m_viewState, QString::fromLatin1(state), &PhoneCameraMode::viewStateChanged);
}
