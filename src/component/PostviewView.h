#pragma once
#include "cameraremoteapi/JpegDecoder.h"
#include "cameraremoteapi/PostviewFetcher.h"
#include "component/ExifSummary.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <deque>
#include <optional>

class Device;

// The pictures the camera took in this run, on the phone: a thumbnail of the newest beside
// the shutter until the next picture replaces it (or the user puts it away), a
// full-screen view it opens (zoom 1x to MAX_ZOOM) that goes back through the run's
// pictures, newest first, with each one's file name and exposure data, and Save, which
// writes the picture shown unchanged into the picture folder under the camera's file
// name. Pictures come from one PostviewFetcher, whichever mode shot them, decoded fitted
// into a square of the screen's longer side in device pixels, at most SHOWN_SIDE: what
// the full-screen view draws at 1x (the thumbnail draws it smaller; zoom magnifies it).
// Pictures the live view captures join the run once saved. The run keeps at most
// MAX_RUN_PICTURES and MAX_RUN_BYTES (the camera's bytes and the decoded picture), the
// oldest going first. While the full-screen view is open it stays on its picture; a newer
// one joins the run and is shown when the view closes.
class PostviewView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the root view")
    Q_PROPERTY(QImage image READ image NOTIFY pictureChanged)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY pictureChanged)
    Q_PROPERTY(bool saved READ isSaved NOTIFY savedChanged)
    Q_PROPERTY(bool thumbnailShown READ thumbnailShown NOTIFY thumbnailShownChanged)
    Q_PROPERTY(bool fullScreen READ isFullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(qreal zoom READ zoom NOTIFY zoomChanged)
    Q_PROPERTY(QString thumbnailLabel READ thumbnailLabel CONSTANT)
    Q_PROPERTY(QString fullScreenLabel READ fullScreenLabel CONSTANT)
    Q_PROPERTY(QString saveLabel READ saveLabel CONSTANT)
    Q_PROPERTY(QString savedLabel READ savedLabel CONSTANT)
    // Which of the run's pictures the full view shows: 0 the newest.
    Q_PROPERTY(int runIndex READ runIndex NOTIFY pictureChanged)
    Q_PROPERTY(int runCount READ runCount NOTIFY runChanged)
    // "2 / 7": the picture shown, counted from the newest, out of the run's.
    Q_PROPERTY(QString runPositionLabel READ runPositionLabel NOTIFY pictureChanged)
    // The exposure data of the picture shown ("F5.6  1/250  ISO 400  35 mm  ..."), or empty.
    Q_PROPERTY(QStringList exposureFields READ exposureFields NOTIFY pictureChanged)
    Q_PROPERTY(QString closeLabel READ closeLabel CONSTANT)
    Q_PROPERTY(QString olderLabel READ olderLabel CONSTANT)
    Q_PROPERTY(QString newerLabel READ newerLabel CONSTANT)
    Q_PROPERTY(QString dismissLabel READ dismissLabel CONSTANT)
public:
    static constexpr int MAX_RUN_PICTURES = 30;
    static constexpr qint64 MAX_RUN_BYTES = qint64(128) * 1024 * 1024;
    static constexpr qreal MAX_ZOOM = 8;
    static constexpr const char *MIME_TYPE = "image/jpeg";
    static constexpr int SHOWN_SIDE = PostviewFetcher::SHOWN_SIDE;

    // The side of the square pictures are decoded into on a screen of `size` (layout
    // units) and `devicePixelRatio`; SHOWN_SIDE without a screen.
    static int drawnSide(QSize size, qreal devicePixelRatio);

    explicit PostviewView(QObject *parent = nullptr);

    void setDevice(Device *device) { m_fetcher.setDevice(device); }
    PostviewFetcher *fetcher() { return &m_fetcher; }

    QImage image() const { return shown() ? shown()->picture.image : QImage(); }
    bool hasPicture() const { return shown() != nullptr; }
    QString fileName() const { return shown() ? shown()->picture.fileName : QString(); }
    bool isSaved() const { return shown() && !shown()->savedPath.isEmpty(); }
    QString savedPath() const { return shown() ? shown()->savedPath : QString(); }
    bool thumbnailShown() const { return m_thumbnailShown; }
    int runIndex() const { return m_index; }
    int runCount() const { return int(m_run.size()); }
    QString runPositionLabel() const;
    QStringList exposureFields() const { return shown() ? shown()->exposure.fields() : QStringList(); }
    qint64 runBytes() const { return m_runBytes; }
    QString closeLabel() const;
    QString olderLabel() const;
    QString newerLabel() const;
    QString dismissLabel() const;
    bool isFullScreen() const { return m_fullScreen; }
    qreal zoom() const { return m_zoom; }
    QString thumbnailLabel() const;
    QString fullScreenLabel() const;
    QString saveLabel() const;
    QString savedLabel() const;
    // Whether the thumbnail belongs over the screen of root view state `state`: the
    // modes that shoot with the camera. The capture modes save the live view and the
    // phone camera mode hands over; their screens keep the corner for themselves.
    Q_INVOKABLE static bool showsThumbnailOver(const QString &state);

public Q_SLOTS:
    void openFullScreen();
    void closeFullScreen();
    void zoomBy(qreal factor);
    void setZoom(qreal zoom);
    // Writes the full-screen picture, then asks for a media scan and shows a toast.
    void save();
    // Back to an older picture of the run, or forward to a newer one, in the full view.
    void showOlder();
    void showNewer();
    // Puts the thumbnail away until the next picture.
    void dismissThumbnail();
    // A picture the live view capture saved at `path` (`bytes` as written, `shown` as
    // drawn) joins the run, already saved. Without `shown`, a JPEG is decoded first on the
    // worker; one that comes while another decodes waits in its place (the newest wins).
    void addSavedPicture(const QByteArray &bytes, const QImage &shown, const QString &path);
    // Stops the fetch and hides the thumbnail; the run's pictures are kept.
    void forceStop();

Q_SIGNALS:
    void pictureChanged();
    void savedChanged();
    void thumbnailShownChanged();
    void runChanged();
    void fullScreenChanged();
    void zoomChanged();

private:
    struct Entry
    {
        PostviewFetcher::Picture picture;
        ExifSummary exposure;
        QString savedPath; // once saved
        qint64 bytes() const { return picture.jpeg.size() + picture.image.sizeInBytes(); }
    };
    void onPictureFetched(const PostviewFetcher::Picture &picture);
    void add(Entry entry);
    void showIndex(int index);
    void setThumbnailShown(bool shown);
    const Entry *shown() const { return m_index < int(m_run.size()) ? &m_run[size_t(m_index)] : nullptr; }

    void decodeNextSaved();

    PostviewFetcher m_fetcher;
    JpegDecoder *m_savedDecoder;
    int m_drawnSide = SHOWN_SIDE;
    std::optional<Entry> m_savedDecoding; // a saved picture waiting for its decode
    std::optional<Entry> m_savedWaiting;
    std::deque<Entry> m_run; // newest first
    qint64 m_runBytes = 0;
    int m_index = 0;
    bool m_fullScreen = false;
    bool m_thumbnailShown = false;
    qreal m_zoom = 1;
};
