#pragma once
#include "cameraremoteapi/PostviewFetcher.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Device;

// The picture the camera took, on the phone: a thumbnail over the live view for a few
// seconds after each shot, a full-screen view it opens (zoom 1x to MAX_ZOOM), and Save,
// which writes that picture unchanged into the picture folder under the camera's file
// name. Pictures come from one PostviewFetcher, whichever mode shot them, decoded fitted
// into a square of the screen's longer side in device pixels, at most SHOWN_SIDE: what
// the full-screen view draws at 1x (the thumbnail draws it smaller; zoom magnifies it).
// While the full-screen view is open it keeps its picture; a newer one waits until it
// closes.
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
public:
    static constexpr int THUMBNAIL_SHOWN_MS = 4000;
    static constexpr qreal MAX_ZOOM = 8;
    static constexpr const char *MIME_TYPE = "image/jpeg";
    static constexpr int SHOWN_SIDE = PostviewFetcher::SHOWN_SIDE;

    // The side of the square pictures are decoded into on a screen of `size` (layout
    // units) and `devicePixelRatio`; SHOWN_SIDE without a screen.
    static int drawnSide(QSize size, qreal devicePixelRatio);

    explicit PostviewView(QObject *parent = nullptr);

    void setDevice(Device *device) { m_fetcher.setDevice(device); }
    // How long the thumbnail stays after a picture (THUMBNAIL_SHOWN_MS unless set).
    void setThumbnailShownMs(int ms) { m_thumbnailHide.setInterval(ms); }
    PostviewFetcher *fetcher() { return &m_fetcher; }

    QImage image() const { return m_current ? m_current->image : QImage(); }
    bool hasPicture() const { return m_current.has_value(); }
    QString fileName() const { return m_current ? m_current->fileName : QString(); }
    bool isSaved() const { return !m_savedPath.isEmpty(); }
    QString savedPath() const { return m_savedPath; }
    bool thumbnailShown() const { return m_thumbnailHide.isActive(); }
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
    // Stops the fetch and hides the thumbnail; the picture itself is kept.
    void forceStop();

Q_SIGNALS:
    void pictureChanged();
    void savedChanged();
    void thumbnailShownChanged();
    void fullScreenChanged();
    void zoomChanged();

private:
    void onPictureFetched(const PostviewFetcher::Picture &picture);
    void show(const PostviewFetcher::Picture &picture);
    void hideThumbnail();

    PostviewFetcher m_fetcher;
    std::optional<PostviewFetcher::Picture> m_current;
    std::optional<PostviewFetcher::Picture> m_next; // came while full screen
    QString m_savedPath; // of m_current, once saved
    bool m_fullScreen = false;
    qreal m_zoom = 1;
    QTimer m_thumbnailHide;
};
