/*
 * Turns live view JPEGs into a motion level and, while started, into pictures taken by the camera.
 * A precise timer feeds the decoder; onFrameDecoded compares each frame with the one before
 * through getMotionLevel, updates the label and overlay, sounds the alert and calls shoot. From
 * there the path is takePicture directly when the camera is in still mode, or
 * sendSetShootModeToStill first. The callbacks on this path check m_forceStopped and repeat
 * forceStop instead of going on. init must run after a forceStop before frames are fetched again.
 */
#include "MotionDetectorMode.h"

#include "SorvaneAndroid.h"
#include "UiLogging.h"
#include "ane/intent/IntentANE.h"
#include "cameraremoteapi/Device.h"
#include "cameraremoteapi/DeviceStatus.h"
#include "cameraremoteapi/JpegDecoder.h"
#include "cameraremoteapi/LinkClock.h"
#include "cameraremoteapi/event/ApiCallEvent.h"
#include "cameraremoteapi/example/LiveView.h"
#include "cameraremoteapi/example/ZoomButton.h"
#include "component/AlertSound.h"
#include "component/I18n.h"
#include "component/MotionDetectorShootButton.h"
#include "component/MotionFilteredImage.h"
#include "component/MotionLevelThresholdSetting.h"
#include "component/MotionSensitivitySetting.h"
#include "component/ScreenControl.h"
#include "component/Setting.h"
#include "event/VolumeButtonEvent.h"


#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The difference stays at the channel's own position, so three results can be joined by OR: 0x10
// against 0x30 at shift 8 gives 0x2000.
inline quint32 channelDifference(quint32 a, quint32 b, int shift)
{
    const int x = int((a >> shift) & 0xFF);
    const int y = int((b >> shift) & 0xFF);
    return quint32(x > y ? x - y : y - x) << shift;
}

// Pixels [from, to) of one row, one at a time.
template<bool Visualize>
quint64 countRowScalar(const quint32 *c, const quint32 *p, quint32 *out, int from, int to,
                       quint32 grey)
{
    quint64 count = 0;
    for (int x = from; x < to; ++x) {
        const quint32 a = c[x];
        const quint32 b = p[x];
        const quint32 difference = 0xFF000000u | channelDifference(a, b, 16)
            | channelDifference(a, b, 8) | channelDifference(a, b, 0);
        // The packed numbers are compared whole, so red weighs most, then green, then blue.
        // Against a grey of 0xFF202020, a red difference of 0x21 counts whatever the rest; red
        // 0x20 with green 0x21 counts too; red 0x1F does not, even with green 0xFF.
        const bool counts = difference > grey;
        count += counts;
        if constexpr (Visualize)
            out[x] = counts ? MotionDetectorMode::MOTION_COLOR : 0u;
    }
    return count;
}

// Four pixels at a time where the processor has 128-bit integer vectors (every x86-64):
// per-byte absolute differences, the alpha byte set, an unsigned 32-bit comparison (by
// flipping the sign bit) and the comparison's mask both counted and used as the output.
template<bool Visualize>
quint64 countRow(const quint32 *c, const quint32 *p, quint32 *out, int width, quint32 grey)
{
    // x is carried out of the vector loop to the scalar tail: for a width of 10 the vectors take
    // pixels 0 to 7 and countRowScalar takes 8 and 9.
    int x = 0;
    quint64 count = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    const __m128i sign = _mm_set1_epi32(int(0x80000000u));
    // SSE2 compares 32-bit lanes as signed numbers only. Flipping the top bit on both sides keeps
    // the unsigned order: 0xFF202020 becomes 0x7F202020, and a larger difference still compares
    // larger.
    const __m128i greySigned = _mm_xor_si128(_mm_set1_epi32(int(grey)), sign);
    const __m128i red = _mm_set1_epi32(int(MotionDetectorMode::MOTION_COLOR));
    // Four partial counts, started afresh for each row; a lane grows by at most one per step, so
    // 32 bits are ample for a row.
    __m128i lanes = _mm_setzero_si128();
    for (; x + 4 <= width; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + x));
        // Saturating subtraction gives 0 where the result would be negative, so one of the two
        // directions is 0 in each byte and the OR is the absolute difference: 0x10 and 0x30 give 0
        // | 0x20.
        const __m128i difference
            = _mm_or_si128(_mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)), alpha);
        const __m128i counts = _mm_cmpgt_epi32(_mm_xor_si128(difference, sign), greySigned);
        lanes = _mm_sub_epi32(lanes, counts); // a mask lane is -1
        if constexpr (Visualize)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), _mm_and_si128(counts, red));
    }
    alignas(16) quint32 sums[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(sums), lanes);
    count = quint64(sums[0]) + sums[1] + sums[2] + sums[3];
#endif
    // Without SSE2 x is still 0 here, and the scalar loop does the whole row.
    return count + countRowScalar<Visualize>(c, p, out, x, width, grey);
}

// One pass over both frames: the difference of each pixel as an opaque pixel, compared
// with the grey as a whole unsigned number; writes the difference picture when asked.
template<bool Visualize>
quint64 countChangedPixels(const QImage &current, const QImage &previous, quint32 grey,
                           QImage *visualized)
{
    quint64 count = 0;
    for (int y = 0; y < current.height(); ++y) {
        quint32 *out = nullptr;
        if constexpr (Visualize)
            out = reinterpret_cast<quint32 *>(visualized->scanLine(y));
        // constScanLine does not detach, so reading a frame whose buffer is shared makes no copy
        // of it.
        count += countRow<Visualize>(reinterpret_cast<const quint32 *>(current.constScanLine(y)),
                                     reinterpret_cast<const quint32 *>(previous.constScanLine(y)),
                                     out, current.width(), grey);
    }
    return count;
}

// Both formats can be read as one quint32 per pixel with red, green and blue in the same bits.
// Other formats must be converted before counting.
bool is32Bit(const QImage &image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

} // namespace

MotionDetectorMode::MotionDetectorMode(SorvaneAndroid *app, QObject *parent)
    : LiveViewModeView(app, "MOTION_DETECTOR", ViewState::PORTRAIT, parent)
    , m_shootButton(new MotionDetectorShootButton(this))
    , m_sensitivitySetting(new MotionSensitivitySetting(app->setting(), this))
    , m_thresholdSetting(new MotionLevelThresholdSetting(app->setting(), this))
    , m_filteredImage(new MotionFilteredImage())
    , m_detectedSound(new AlertSound(QUrl(QLatin1String(AlertSound::DETECTED_SOUND)), this))
    , m_sensitivityFilterColor(MotionSensitivitySetting::getSensitivityFilterColor(
          app->setting()->motionSensitivitySliderValue()))
    , m_motionLevelThresold(
          MotionLevelThresholdSetting::validThreshold(app->setting()->motionLevelThreshold()))
{
    qCDebug(lcMode) << "MotionDetectorMode.creationComplete";
    m_filteredImage->setParent(this);
    // Must agree with the initial m_visualizeMotion, false, because setVisualizeMotion returns
    // early when the value does not change.
    m_filteredImage->setVisible(false);
    // The overlay lies over whichever live view the root view hands over.
    connect(this, &ModeView::partsChanged, this,
            [this] { m_filteredImage->setLiveView(liveView()); });
    setMotionLabel(0);
    connect(m_shootButton, &MotionDetectorShootButton::tapped, this,
            &MotionDetectorMode::onShootButtonTapped);
    m_shootButton->followPictureRequests(app);
    connect(m_sensitivitySetting, &MotionSensitivitySetting::change, this,
            &MotionDetectorMode::onSensitivityChange);
    m_thresholdLabel = MotionLevelThresholdSetting::fourDigits(m_motionLevelThresold);
    connect(m_thresholdSetting, &MotionLevelThresholdSetting::selected, this,
            &MotionDetectorMode::onMotionLevelThresholdSelected);
    m_shootModeRetryTimer.setSingleShot(true);
    connect(&m_shootModeRetryTimer, &QTimer::timeout, this,
            &MotionDetectorMode::sendSetShootModeToStill);
    m_detectedSound->play();
    // The timer runs from construction on; its ticks do nothing until a live view has been handed
    // over.
    init();
}

MotionDetectorMode::~MotionDetectorMode()
{
    // Deleting a child takes it off its parent's list, so the QObject destructor does not delete
    // it a second time.
    delete m_filteredImage;
}

QStringList MotionDetectorMode::captions() const
{
    QStringList texts;
    for (const char *key : {"PUSH_SHOOT_BUTTON_TO_START", "MOTION_LEVEL", "MOTION_LEVEL_THRESHOLD",
                            "SHOOT_SUCCESS_COUNT", "VISUALIZE_MOTION", "MOTION_SENSITIVITY"})
        texts.append(I18n::text(QLatin1String(key)));
    return texts;
}

// Can be called while already running: the existing timer is then kept. The previous frame is kept
// as well, so the first frame after a stop is compared with the last one before it.
void MotionDetectorMode::init()
{
    qCDebug(lcMode) << "MotionDetectorMode.init";
    m_forceStopped = false;
    app()->screenControl()->requestKeepScreenOn();
    m_shootButton->setMotionDetectorState(MotionDetectorShootButton::STOPPED);
    setPromptVisible(true);
    if (!m_jpegLoadTimer) {
        m_jpegLoadTimer = new QTimer(this);
        m_jpegLoadTimer->setInterval(JPEG_LOAD_TIME_INTERVAL);
        // It paces the triggers: 40 frames must be at least 8 s, never a little less.
        m_jpegLoadTimer->setTimerType(Qt::PreciseTimer);
        connect(m_jpegLoadTimer, &QTimer::timeout, this, &MotionDetectorMode::onJpegLoadTimer);
    }
    if (!m_jpegLoadTimer->isActive())
        m_jpegLoadTimer->start();
    // A decode dropped by forceStop never reports back; a flag left set would make every later
    // tick return early.
    m_jpegIsLoading = false;
}

// Safe to repeat, since the decoder and timer are tested before use and set to null afterwards.
// Handlers rely on this when they find the flag set.
void MotionDetectorMode::forceStop()
{
    qCDebug(lcMode) << "MotionDetectorMode.forceStop";
    m_forceStopped = true;
    m_shootButton->setMotionDetectorState(MotionDetectorShootButton::STOPPED);
    setShootSuccessCount(0);
    setPromptVisible(true);
    if (m_decoder) {
        // Possibly called from the decoder's own report: it goes once that is done.
        disconnect(m_decoder, nullptr, this, nullptr);
        m_decoder->deleteLater();
        m_decoder = nullptr;
    }
    if (m_jpegLoadTimer) {
        m_jpegLoadTimer->stop();
        // This may be running inside the timer's own timeout, so the object is left to the event
        // loop to delete.
        m_jpegLoadTimer->deleteLater();
        m_jpegLoadTimer = nullptr;
    }
    m_sensitivitySetting->close();
    m_thresholdSetting->hide();
    app()->screenControl()->withdrawKeepScreenOn();
    // A disconnected handle tests false, so after the next init the checks in shoot and
    // takePicture let new requests through.
    disconnect(m_shootModeListening);
    disconnect(m_takePictureListening);
    m_shootModeRetryTimer.stop();
    stopZooming();
}

void MotionDetectorMode::onJpegLoadTimer()
{
    if (m_forceStopped)
        return forceStop();
    LiveView *panel = liveView();
    // A tick that falls into a running decode is skipped, not queued, so slow decoding lowers the
    // frame rate instead of building a backlog.
    if (m_jpegIsLoading || !panel)
        return;
    const QByteArray &jpeg = panel->getJpegByteArray();
    if (jpeg.isEmpty())
        return;
    if (!m_decoder) {
        m_decoder = new JpegDecoder(this);
        connect(m_decoder, &JpegDecoder::decoded, this, &MotionDetectorMode::onFrameDecoded);
        connect(m_decoder, &JpegDecoder::failed, this, &MotionDetectorMode::onDecodeFailed);
    }
    // When decode returns false the flag stays clear and the next tick tries again with the newest
    // JPEG.
    m_jpegIsLoading = m_decoder->decode(jpeg);
}

void MotionDetectorMode::onDecodeFailed()
{
    if (m_forceStopped)
        return forceStop();
    qCDebug(lcMode) << "MotionDetectorMode.onJpegLoadError";
    // The frame is simply dropped: the previous frame, the level and the remaining hold-off stay
    // as they were.
    m_jpegIsLoading = false;
}

void MotionDetectorMode::onFrameDecoded(const QImage &decoded)
{
    if (m_forceStopped)
        return forceStop();
    const QImage frame = is32Bit(decoded) ? decoded : decoded.convertToFormat(QImage::Format_RGB32);
    int level = 0;
    if (!m_previousFrame.isNull()) {
        const bool comparable = frame.size() == m_previousFrame.size();
        // The overlay lets go of its picture first, so its buffer can take the new one.
        m_filteredImage->clear();
        level = getMotionLevel(frame, m_previousFrame, m_sensitivityFilterColor,
                               m_visualizeMotion ? &m_difference : nullptr);
        // For frames of different sizes getMotionLevel returns before touching m_difference, which
        // would still hold an older picture; the overlay then stays cleared.
        if (m_visualizeMotion && comparable)
            m_filteredImage->setPicture(m_difference);
    }
    m_lastMotionLevel = level;
    setMotionLabel(level);
    // Counts examined frames, not time. A trigger sets 40, the next frame makes it 39, and the
    // 40th frame after the trigger brings it to 0 and may trigger again. At one frame per 200 ms
    // that is 8 s; skipped or failed frames make it longer.
    if (m_doNothingCountRemain > 0)
        --m_doNothingCountRemain;
    // A level equal to the threshold is not motion. The sound plays for each frame above it, also
    // while stopped or during the hold-off; only the picture depends on those.
    if (level > m_motionLevelThresold) {
        m_detectedSound->play();
        if (m_doNothingCountRemain == 0 && m_shootButton->isStarted()) {
            // Set before shoot() and whatever comes of it, so a trigger that finds no device or a
            // busy camera still uses up the hold-off.
            m_doNothingCountRemain = DO_NOTHING_COUNT;
            shoot();
        }
    }
    // The frame itself becomes the previous one: nothing else holds it.
    m_previousFrame = frame;
    m_jpegIsLoading = false;
}

int MotionDetectorMode::getMotionLevel(const QImage &current, const QImage &previous,
                                       quint32 sensitivityFilterColor, QImage *visualized)
{
    // Also keeps the division below from meeting zero pixels, as a null image is 0 by 0.
    if (current.isNull() || current.size() != previous.size())
        return 0;
    // Converting both frames makes the second call pass this test, so it recurses once only.
    if (!is32Bit(current) || !is32Bit(previous))
        return getMotionLevel(current.convertToFormat(QImage::Format_RGB32),
                              previous.convertToFormat(QImage::Format_RGB32),
                              sensitivityFilterColor, visualized);
    quint64 count = 0;
    if (visualized) {
        // A buffer still shared would be copied in full by scanLine just to be overwritten, so a
        // new one is made instead. The format suits both output values: opaque red and 0 are the
        // same premultiplied or not.
        if (visualized->size() != current.size() || !visualized->isDetached()
            || visualized->format() != QImage::Format_ARGB32_Premultiplied)
            *visualized = QImage(current.size(), QImage::Format_ARGB32_Premultiplied);
        // An image that could not be allocated is null and has no lines to write to.
        if (visualized->isNull())
            return 0;
        count = countChangedPixels<true>(current, previous, sensitivityFilterColor, visualized);
    } else {
        count = countChangedPixels<false>(current, previous, sensitivityFilterColor, nullptr);
    }
    const quint64 pixels = quint64(current.width()) * quint64(current.height());
    // 3072 changed pixels of 640 x 480 give 3072 * 10000 / 307200 = 100, which is 1 %. The
    // division rounds down, so 30 pixels give 0. The product needs 64 bits: a fully changed 1920 x
    // 1080 frame reaches 20736000000. All pixels changed would give 10000, hence the cap that
    // keeps the level to four digits.
    const quint64 level = count * 10000u / pixels;
    return int(qMin<quint64>(level, MAX_MOTION_LEVEL));
}

void MotionDetectorMode::shoot()
{
    if (m_forceStopped)
        return forceStop();
    Device *device = app()->device();
    if (!device)
        return;
    const DeviceStatus *status = device->status();
    // An empty optional equals no string, so an unknown status takes the request path below, and
    // inside the branch status cannot be null.
    const auto shootMode = status ? status->currentShootMode() : std::nullopt;
    if (shootMode == QLatin1String(DeviceStatus::SHOOT_MODE_STILL)) {
        const auto cameraStatus = status->cameraStatus();
        // A trigger that meets a camera not idle is dropped, not kept for later.
        if (!m_shootButton->isStarted()
            || cameraStatus != QLatin1String(DeviceStatus::CAMERA_STATUS_IDLE))
            return;
        takePicture();
        return;
    }
    // A chain already under way takes the picture; a second one would double every answer.
    if (m_shootModeListening || m_shootModeRetryTimer.isActive())
        return;
    sendSetShootModeToStill();
}

void MotionDetectorMode::sendSetShootModeToStill()
{
    if (m_forceStopped)
        return forceStop();
    Device *device = app()->device();
    if (!device)
        return;
    // Listening starts before the request goes out, so an answer that came during the call itself
    // would still be heard.
    m_shootModeListening = device->listenOnce(
        QLatin1String(ApiCallEvent::SET_SHOOT_MODE_TO_STILL), this,
        [this](const ApiCallEvent &event) {
            m_shootModeListening = {};
            qCDebug(lcMode) << "MotionDetectorMode.onSetShootModeToStill" << event.success;
            if (m_forceStopped)
                return forceStop();
            if (event.success)
                return takePicture();
            // A refusal 50 ms after the request waits another 150 ms; one after 350 ms is followed
            // by a new request at once. A negative span, from a clock set back, also resends at
            // once, since subtracting it would stretch the wait beyond the floor.
            const qint64 since = LinkClock::msecs() - m_lastShootModeRequestMs;
            if (since >= SHOOT_MODE_RETRY_FLOOR || since < 0)
                sendSetShootModeToStill();
            else
                m_shootModeRetryTimer.start(int(SHOOT_MODE_RETRY_FLOOR - since));
        });
    // Noted before sending, because the answer's handler measures from it.
    m_lastShootModeRequestMs = LinkClock::msecs();
    device->setShootModeToStill();
}

void MotionDetectorMode::takePicture()
{
    Device *device = app()->device();
    // While an earlier request waits for its answer, a further one is ignored, so each answer
    // belongs to one picture.
    if (!device || m_takePictureListening)
        return;
    m_takePictureListening
        = device->listenOnce(QLatin1String(ApiCallEvent::ACT_TAKE_PICTURE), this,
                             [this](const ApiCallEvent &event) { onActTakePicture(event); });
    device->actTakePicture();
}

void MotionDetectorMode::onActTakePicture(const ApiCallEvent &event)
{
    // Cleared first so the next trigger can send again. A failed picture is not repeated; the next
    // motion after the hold-off makes a new attempt.
    m_takePictureListening = {};
    qCDebug(lcMode) << "MotionDetectorMode.onActTakePicture" << event.success;
    if (m_forceStopped)
        return forceStop();
    if (event.success) {
        setShootSuccessCount(m_shootSuccessCount + 1);
        SorvaneAndroid::getIntentANE()->callToastMakeText(
            I18n::text(QStringLiteral("SHOOT_COMPLETE")), false);
    } else {
        SorvaneAndroid::getIntentANE()->callToastMakeText(
            I18n::text(QStringLiteral("NO_RESPONSE_FROM_DEVICE")), false);
    }
}

void MotionDetectorMode::onVolumeButtonEvent(const QString &type)
{
    // The keys change the music volume here and do not take pictures; other event types are
    // ignored.
    if (type == QLatin1String(VolumeButtonEvent::VOLUME_UP_BUTTON_DOWN))
        SorvaneAndroid::getIntentANE()->callChangeStreamMusicVolume(true);
    else if (type == QLatin1String(VolumeButtonEvent::VOLUME_DOWN_BUTTON_DOWN))
        SorvaneAndroid::getIntentANE()->callChangeStreamMusicVolume(false);
}

// Only the button's state decides whether motion takes pictures; timer and decoder run on either
// way. The hold-off is not reset, so starting soon after a trigger still waits out the rest.
void MotionDetectorMode::onShootButtonTapped()
{
    app()->screenControl()->requestKeepScreenOn();
    setShootSuccessCount(0);
    if (m_shootButton->isStarted()) {
        qCDebug(lcMode) << "MotionDetectorMode.stop";
        m_shootButton->setMotionDetectorState(MotionDetectorShootButton::STOPPED);
        setPromptVisible(true);
    } else {
        qCDebug(lcMode) << "MotionDetectorMode.start";
        m_shootButton->setMotionDetectorState(MotionDetectorShootButton::STARTED);
        setPromptVisible(false);
    }
}

void MotionDetectorMode::onVisualizeButtonTapped()
{
    setVisualizeMotion(!m_visualizeMotion);
}

void MotionDetectorMode::onSensitivityButtonTapped()
{
    setPromptVisible(false);
    // Shows which pixels count while the grey is being chosen; closing the setting does not switch
    // it off here.
    setVisualizeMotion(true);
    m_sensitivitySetting->show();
}

void MotionDetectorMode::onThresholdButtonTapped()
{
    m_thresholdSetting->show();
}

void MotionDetectorMode::onSensitivityChange(quint32 color)
{
    m_sensitivityFilterColor = color;
}

void MotionDetectorMode::onMotionLevelThresholdSelected(int threshold)
{
    // The label is made from the validated value, so it shows the threshold actually compared
    // against.
    m_motionLevelThresold = MotionLevelThresholdSetting::validThreshold(threshold);
    updateValue(m_thresholdLabel, MotionLevelThresholdSetting::fourDigits(m_motionLevelThresold),
                &MotionDetectorMode::motionLevelThresholdLabelChanged);
}

void MotionDetectorMode::resize(qreal width, qreal height)
{
    // The result can be ignored, as updateViewState has already emitted the change.
    updateViewState(width, height);
}

void MotionDetectorMode::setMotionLabel(int level)
{
    updateValue(m_motionLabel, MotionLevelThresholdSetting::fourDigits(level),
                &MotionDetectorMode::motionLabelChanged);
}

void MotionDetectorMode::setShootSuccessCount(int count)
{
    // The label has no member of its own; its getter formats this count, so the count's change is
    // announced as the label's.
    updateValue(m_shootSuccessCount, count, &MotionDetectorMode::shootSuccessCountLabelChanged);
}

void MotionDetectorMode::setPromptVisible(bool visible)
{
    updateValue(m_promptVisible, visible, &MotionDetectorMode::pushShootButtonMessageVisibleChanged);
}

void MotionDetectorMode::setVisualizeMotion(bool visualize)
{
    if (m_visualizeMotion == visualize)
        return;
    m_visualizeMotion = visualize;
    // The overlay switches before the signal, so listeners find both in step; updateValue would
    // emit first.
    m_filteredImage->setVisible(visualize);
    Q_EMIT visualizeMotionChanged();
}
