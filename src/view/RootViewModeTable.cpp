// The table of modes: which class and screen each mode state has, and how a mode is made
// and wired to the root view the first time its state is entered.
#include "RootView.h"

#include "ModeScreenModel.h"
#include "cameraremoteapi/example/LiveView.h"
#include "component/ModeButton.h"
#include "component/PostviewView.h"
#include "event/ModeEvent.h"
#include "mode/BracketingMode.h"
#include "mode/IntervalMode.h"
#include "mode/LiveViewCaptureMode.h"
#include "mode/ModeView.h"
#include "mode/MotionDetectorMode.h"
#include "mode/NormalMode.h"
#include "mode/PhoneCameraMode.h"
#include "mode/SmartWatchMode.h"
#include "mode/WLiveViewCaptureMode.h"
#include "timelapse/TimeLapse.h"

#include <QQuickItem>

// Pairs mode states with a factory and a screen, and turns an entry into a wired mode on first
// use. createPartsFor() calls createMode() after making the shared parts, so the new mode gets the
// pointers as they then stand. Later calls find it through modeOf(), which answers with
// m_absentMode for a state that has none. DEVICE_RECONNECT has no entry, as its screen is the
// connect view.
RootView::ModeFactories RootView::defaultModes()
{
    return {
        {QLatin1String(ModeEvent::NORMAL),
         {[](SorvaneAndroid *app, QObject *parent) { return new NormalMode(app, parent); },
          QUrl(QStringLiteral("qrc:/Sorvane/mode/NormalModeScreen.qml"))}},
        {QLatin1String(ModeEvent::SMART_WATCH),
         {[](SorvaneAndroid *app, QObject *parent) { return new SmartWatchMode(app, parent); },
          QUrl(QStringLiteral("qrc:/Sorvane/mode/SmartWatchModeScreen.qml"))}},
        {QLatin1String(ModeEvent::LIVEVIEW_CAPTURE),
         {[](SorvaneAndroid *app, QObject *parent) { return new LiveViewCaptureMode(app, parent); },
          QUrl(QStringLiteral("qrc:/Sorvane/mode/LiveViewCaptureModeScreen.qml"))}},
        {QLatin1String(ModeEvent::W_LIVEVIEW_CAPTURE),
         {[](SorvaneAndroid *app, QObject *parent) {
              return new WLiveViewCaptureMode(app, parent);
          },
          QUrl(QStringLiteral("qrc:/Sorvane/mode/WLiveViewCaptureModeScreen.qml"))}},
        {QLatin1String(ModeEvent::PHONE_CAMERA),
         {[](SorvaneAndroid *app, QObject *parent) { return new PhoneCameraMode(app, parent); },
          QUrl(QStringLiteral("qrc:/Sorvane/mode/PhoneCameraModeScreen.qml"))}},
        {QLatin1String(ModeEvent::BRACKETING),
         {[](SorvaneAndroid *app, QObject *parent) { return new BracketingMode(app, parent); },
          QUrl(QStringLiteral("qrc:/Sorvane/mode/BracketingModeScreen.qml"))}},
        {QLatin1String(ModeEvent::INTERVAL),
         {[](SorvaneAndroid *app, QObject *parent) { return new IntervalMode(app, parent); },
          QUrl(QStringLiteral("qrc:/Sorvane/mode/IntervalModeScreen.qml"))}},
        {QLatin1String(ModeEvent::MOTION_DETECTOR),
         {[](SorvaneAndroid *app, QObject *parent) { return new MotionDetectorMode(app, parent); },
          QUrl(QStringLiteral("qrc:/Sorvane/mode/MotionDetectorModeScreen.qml"))}},
    };
}

// Returns null for a state without a factory and stores nothing, so createPartsFor() asks again at
// each entry. Call it only for a state not yet in m_modes: a second mode would replace the first
// in the table while the first stayed connected.
ModeView *RootView::createMode(const QString &state)
{
    const auto factory = m_modeFactories.constFind(state);
    if (factory == m_modeFactories.constEnd())
        return nullptr;
    ModeView *mode = factory->create(m_app, this);
    m_modes.insert(state, mode);
    connect(mode, &ModeView::alertRequested, this, &RootView::showAlert);
    connect(mode, &ModeView::showHidePartsRequested, this, &RootView::onShowHideParts);
    connect(mode, &ModeView::rotateButtonPositionRequested, this,
            &RootView::setRotateButtonPosition);
    connect(mode, &ModeView::seriesEnded, this, &RootView::onSeriesEnded);
    // What the live view captures save joins the run's pictures.
    connect(mode, &ModeView::pictureSaved, m_postview, &PostviewView::addSavedPicture);
    // The fetcher's pictures go to the time lapse in every mode, but only a mode that keeps one
    // opens and closes a series there. The end message above is shown for either kind.
    if (mode->keepsTimeLapse()) {
        connect(mode, &ModeView::seriesStarted, m_timeLapse, &TimeLapse::beginSeries);
        connect(mode, &ModeView::seriesEnded, m_timeLapse, &TimeLapse::endSeries);
    }
    // Any of these three may still be null. NORMAL, made at the first connection, gets no sprite,
    // while W_LIVEVIEW_CAPTURE does, because its sprite is made just before the mode.
    mode->setLiveView(m_liveView);
    mode->setModeButton(m_modeButton);
    mode->setCameraSprite(m_cameraSprite);
    // Comes last, so the screen meets a mode that already has its parts and connections. A mode
    // with an empty URL runs without a screen.
    if (!factory->screen.isEmpty())
        m_modeScreens->append(state, mode, factory->screen);
    return mode;
}

// A mode not made yet stands in as one that does nothing: its operations are skipped.
ModeView *RootView::modeOf(const QString &state) const
{
    return m_modes.value(state, m_absentMode);
}
