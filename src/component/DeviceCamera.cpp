/*
 * Runs a camera in a capture session and feeds its frames to the attached sink.
 * requestCaptureSize() picks the format and sets the size that size() reports, which is empty
 * until then; attach() starts the camera with a sink and stops it with null. Camera errors are
 * only logged.
 */
#include "DeviceCamera.h"

#include "UiLogging.h"

#include <QCamera>
#include <QVideoSink>
#include <cmath>
#include <limits>

DeviceCamera::DeviceCamera(const QCameraDevice &device, QObject *parent)
    : PhoneCamera(parent)
    , m_camera(new QCamera(device, this))
{
    m_session.setCamera(m_camera);
    connect(m_camera, &QCamera::errorOccurred, this, [](QCamera::Error, const QString &text) {
        qCWarning(lcMode) << "DeviceCamera: camera error" << text;
    });
}

DeviceCamera::~DeviceCamera()
{
    // Stops the frames and lets go of the sink, which this object does not own, while session and
    // camera both still exist.
    m_camera->stop();
    m_session.setVideoSink(nullptr);
}

void DeviceCamera::requestCaptureSize(const QSize &requested, int framesPerSecond)
{
    const QSize wanted = boundedSize(requested);
    const qreal wantedArea = qreal(wanted.width()) * wanted.height();
    QCameraFormat best;
    qreal bestAreaGap = std::numeric_limits<qreal>::max();
    qreal bestRateGap = std::numeric_limits<qreal>::max();
    for (const QCameraFormat &format : m_camera->cameraDevice().videoFormats()) {
        const QSize size = format.resolution();
        if (size.isEmpty())
            continue;
        const qreal areaGap = std::abs(qreal(size.width()) * size.height() - wantedArea);
        // The rate nearest to the wanted one within the format's range: for 12 fps, a range of 15
        // to 30 gives 15 and a gap of 3, while 5 to 30 gives no gap.
        const qreal rate = qBound(qreal(format.minFrameRate()), qreal(framesPerSecond),
                                  qreal(format.maxFrameRate()));
        const qreal rateGap = std::abs(rate - framesPerSecond);
        // The rate only breaks ties between equal areas; on a full tie the earlier format stays.
        if (areaGap < bestAreaGap || (areaGap == bestAreaGap && rateGap < bestRateGap)) {
            best = format;
            bestAreaGap = areaGap;
            bestRateGap = rateGap;
        }
    }
    if (!best.isNull()) {
        m_camera->setCameraFormat(best);
        m_size = boundedSize(best.resolution());
    } else {
        m_size = wanted; // a camera without a format list takes what it is given
    }
    qCDebug(lcMode) << "DeviceCamera.requestCaptureSize" << wanted << "uses" << m_size;
}

void DeviceCamera::attach(QVideoSink *sink)
{
    m_sink = sink;
    m_session.setVideoSink(sink);
    if (sink)
        m_camera->start();
    else
        m_camera->stop();
}
