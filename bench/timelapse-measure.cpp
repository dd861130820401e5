// Time-lapse: how fast a series of simulator postviews becomes a movie, against the
// encoder alone over the same pictures already decoded (the floor), and how long the
// player takes to show the first picture of a long series.
//   timelapse-measure [--pictures 300] [--preview-pictures 500]
#include "CameraSimulator.h"
#include "cameraremoteapi/CameraJpeg.h"
#include "timelapse/TimeLapseEncoder.h"
#include "timelapse/TimeLapsePlayer.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Names the files by index padded to five digits, so picture 7 becomes 00007.jpg, and hands each
// one a time one second after the one before. The paths come back in that order and stay valid
// only while the temporary folder exists. One file that cannot be opened empties the whole result,
// which main takes as failure.
QStringList writePostviews(const QTemporaryDir &dir, int count)
{
    const QDateTime start = QDateTime::currentDateTime();
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        const QString path = dir.filePath(QStringLiteral("%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(camsim::CameraSimulator::makePostviewJpeg(i, start.addSecs(i), 90));
        paths << path;
    }
    return paths;
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"pictures", "Pictures in the movie.", "n", "300"});
    parser.addOption({"preview-pictures", "Pictures in the previewed series.", "n", "500"});
    parser.addHelpOption();
    parser.process(app);
    // Text that is no number converts to 0 and is raised to 1, so at least one picture is always
    // asked for; 5000 would be lowered to 2000.
    const int count = qBound(1, parser.value("pictures").toInt(), 2000);
    const int previewCount = qBound(1, parser.value("preview-pictures").toInt(), 5000);

    QTemporaryDir dir;
    // One series serves both measurements: with the defaults 500 files are written, the movie
    // takes the first 300 and the player gets all 500.
    const QStringList pictures = writePostviews(dir, qMax(count, previewCount));
    if (pictures.isEmpty())
        return 1;
    const QStringList movie = pictures.mid(0, count);

    std::atomic<bool> cancelled{false};
    QFile out(dir.filePath(QStringLiteral("movie.mp4")));
    out.open(QIODevice::WriteOnly);
    QElapsedTimer timer;
    timer.start();
    const TimeLapseEncoder::Result whole = TimeLapseEncoder::encode(movie, 24, out, cancelled);
    // Read before the file is closed, so the time covers the encode call alone.
    const double wholeMs = double(timer.nsecsElapsed()) / 1e6;
    out.close();
    if (whole.outcome != TimeLapseEncoder::Outcome::Done)
        return 2;

    // The floor: the same pictures decoded beforehand, so only the library's conversion and
    // encoder run.
    QList<QImage> decoded;
    for (const QString &path : movie) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // Uses the size the first run reported, so this loop can only follow a successful encode.
        decoded << CameraJpeg::decode(file.readAll(), CameraJpeg::POSTVIEW, QSizeF(whole.size),
                                      false, QImage(), cancelled);
    }
    QBuffer floorOut;
    floorOut.open(QIODevice::WriteOnly);
    // Restarted only now, which keeps reading and decoding out of the floor.
    timer.restart();
    const TimeLapseEncoder::Result floor = TimeLapseEncoder::encodeDecoded(decoded, 24, floorOut);
    const double floorMs = double(timer.nsecsElapsed()) / 1e6;
    if (floor.outcome != TimeLapseEncoder::Outcome::Done)
        return 3;
    decoded.clear();

    TimeLapsePlayer player;
    player.setDrawnSize(QSizeF(1080, 810));
    QElapsedTimer shown;
    // Negative means that no frame has been shown yet; the handler records the first change only
    // and then ends the event loop.
    double previewMs = -1;
    QObject::connect(&player, &TimeLapsePlayer::frameChanged, &app, [&] {
        if (previewMs < 0) {
            previewMs = double(shown.nsecsElapsed()) / 1e6;
            app.quit();
        }
    });
    // Started ahead of setPictures, so work done inside that call counts towards the preview time.
    shown.start();
    player.setPictures(pictures.mid(0, previewCount));
    app.exec();

    std::printf("pictures=%d size=%dx%d\n", whole.frames, whole.size.width(), whole.size.height());
    // Divides by the frames the encoder reported, not by the number requested: 300 frames in 6000
    // ms print 20.000 here and 50.0 pictures per second below.
    std::printf("encode_ms_per_picture=%.3f\n", wholeMs / whole.frames);
    std::printf("encode_pictures_per_s=%.1f\n", whole.frames * 1000.0 / wholeMs);
    std::printf("floor_ms_per_picture=%.3f\n", floorMs / floor.frames);
    std::printf("preview_pictures=%d\n", previewCount);
    std::printf("preview_start_ms=%.1f\n", previewMs);
    return 0;
}
