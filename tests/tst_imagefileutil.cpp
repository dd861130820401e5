/*
 * Checks how image bytes become files: the name made from the clock, the name given by the caller,
 * and the cases where nothing may be written. Before each test or data row, init empties the
 * shared picture folder and stores its path in m_pictures, so no row sees another's files. Tests
 * save through ImageFileUtil::saveByteArray, then read the result back from disk with readFile. An
 * empty optional means the save was refused or failed.
 */
#include "PlatformTestFolders.h"
#include "component/DateUtil.h"
#include "component/FixedValues.h"
#include "component/ImageFileUtil.h"

#include <QtTest>

namespace {
// Gives an empty array for a file that cannot be opened, so compare only with non-empty contents;
// a missing file then fails the check.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed QVERIFY returns only from this helper: the test is marked failed, but its remaining
// lines still run.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class TestImageFileUtil : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // When this fails, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY(m_folders.isValid()); }
    void init();
    void datedName_data();
    void datedName();
    void sameSecondNeverOverwrites();
    void givenFileName();
    void refusedFileName_data();
    void refusedFileName();
    void nothingWritten();

private:
    PlatformTestFolders m_folders;
    QString m_pictures;
};

void TestImageFileUtil::init()
{
    // Empty first, then ask for the path: some tests write into the folder before any save, so it
    // has to exist when init ends.
    QDir(FixedValues::androidImageSaveDirectory()).removeRecursively();
    m_pictures = FixedValues::androidImageSaveDirectory();
}

void TestImageFileUtil::datedName_data()
{
    QTest::addColumn<bool>("isJpeg");
    QTest::addColumn<QString>("extension");
    QTest::newRow("png") << false << ".png";
    QTest::newRow("jpeg") << true << ".jpg";
}

void TestImageFileUtil::datedName()
{
    QFETCH(bool, isJpeg);
    QFETCH(QString, extension);
    QDir(m_pictures).removeRecursively(); // made again when missing
    // The clock may tick during the save. With 120059 before and 120100 after, either time is a
    // correct name.
    const QString before = DateUtil::formatDate(QDateTime::currentDateTime(), "YYYYMMDD_JJNNSS");
    const std::optional<QString> path = ImageFileUtil::saveByteArray("picture", isJpeg);
    const QString after = DateUtil::formatDate(QDateTime::currentDateTime(), "YYYYMMDD_JJNNSS");
    QVERIFY(path);
    const QFileInfo info(*path);
    QCOMPARE(info.absolutePath() + '/', m_pictures);
    QVERIFY2(info.fileName() == before + extension || info.fileName() == after + extension,
             qPrintable(info.fileName()));
    QCOMPARE(readFile(*path), QByteArray("picture"));
}

void TestImageFileUtil::sameSecondNeverOverwrites()
{
    // Take the names of the coming seconds, so the save meets a taken name whenever it runs.
    const QDateTime now = QDateTime::currentDateTime();
    // Each file holds its own name as content, so an overwritten one shows up in the last loop.
    QStringList taken;
    // The three saves must happen within these 30 seconds.
    for (int second = 0; second < 30; ++second) {
        const QString base = DateUtil::formatDate(now.addSecs(second), "YYYYMMDD_JJNNSS");
        for (const QString &name : {base + ".png", base + "_1.png"}) {
            writeFile(m_pictures + name, name.toUtf8());
            taken.append(name);
        }
    }
    QStringList saved;
    for (int i = 0; i < 3; ++i) {
        const std::optional<QString> path
            = ImageFileUtil::saveByteArray(QByteArray::number(i), false);
        QVERIFY(path);
        saved.append(QFileInfo(*path).fileName());
        QCOMPARE(readFile(*path), QByteArray::number(i));
    }
    // With the plain name and _1 taken, saves within one second get _2, _3 and _4. If the second
    // changes in between, numbering starts at _2 again.
    for (const QString &name : saved)
        QVERIFY2(QRegularExpression(R"(^\d{8}_\d{6}_[2-4]\.png$)").match(name).hasMatch(),
                 qPrintable(name));
    QCOMPARE(QSet<QString>(saved.cbegin(), saved.cend()).size(), 3);
    for (const QString &name : taken)
        QCOMPARE(readFile(m_pictures + name), name.toUtf8());
}

void TestImageFileUtil::givenFileName()
{
    // Neither folder level exists yet, and the name gets no .jpg although isJpeg is true.
    const QString folder = m_pictures + "more/nested";
    const std::optional<QString> path
        = ImageFileUtil::saveByteArray("first", true, folder, QString("capture"));
    QCOMPARE(path, std::optional<QString>(folder + "/capture"));
    QCOMPARE(readFile(*path), QByteArray("first"));

    // Has to be set before the save; the test also fails if the warning does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot create"));
    QVERIFY(!ImageFileUtil::saveByteArray("second", true, folder, QString("capture")));
    QCOMPARE(readFile(*path), QByteArray("first"));
}

void TestImageFileUtil::refusedFileName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("parent folder") << "../escape.png";
    QTest::newRow("sub folder") << "sub/inner.png";
    QTest::newRow("absolute") << "/tmp/outside.png";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("backslash") << "a\\b.png";
    QTest::newRow("empty") << "";
}

void TestImageFileUtil::refusedFileName()
{
    QFETCH(QString, fileName);
    const QString folder = m_pictures + "inside";
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused file name"));
    QVERIFY(!ImageFileUtil::saveByteArray("x", false, folder, fileName));
    // Where "../escape.png" would land when joined to the folder "inside".
    QVERIFY(!QFile::exists(m_pictures + "escape.png"));
    QVERIFY(!QFile::exists(folder + "/sub/inner.png"));
}

void TestImageFileUtil::nothingWritten()
{
    // Null and empty arrays both give no path and leave no file.
    QVERIFY(!ImageFileUtil::saveByteArray(QByteArray(), true));
    QVERIFY(!ImageFileUtil::saveByteArray(QByteArray(""), false));
    QVERIFY(QDir(m_pictures).isEmpty());

    // A folder below a plain file cannot be made.
    writeFile(m_pictures + "plain", "x");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot create"));
    QVERIFY(!ImageFileUtil::saveByteArray("bytes", false, m_pictures + "plain/sub"));
}

QTEST_GUILESS_MAIN(TestImageFileUtil)
#include "tst_imagefileutil.moc"
