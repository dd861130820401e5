/*
 * Runs the settings store against real files: a test puts bytes, or something that is not a file,
 * at the store's path, opens the singleton, and checks both the getters and what the store wrote
 * back. init() drops the singleton and deletes the data folder beforehand, so the first
 * Setting::getInstance() in a test is a fresh start that reads whatever stands there. File
 * contents therefore have to be in place before that call. Calling resetForTest() in the middle of
 * a test plays an app restart.
 */
#include "PlatformTestFolders.h"
#include "component/FixedValues.h"
#include "component/Setting.h"

#include <QSignalSpy>
#include <QtTest>
#include <sys/stat.h>

Q_DECLARE_METATYPE(Amf3Value)

namespace {
// The members the store reads and writes itself. Anything else in a file is foreign and has to
// come through an open and a save unchanged.
const QStringList OWN_MEMBERS {"smartWatchModelName", "motionSensitivitySliderValue",
                               "motionLevelThreshold"};

// Asking for the directory also creates it, as folders() checks, so a test can write here right
// after init() removed the folder. The directory ends in a slash, which is why the name is simply
// appended.
QString settingPath()
{
    return FixedValues::androidDataSaveDirectory() + Setting::FILE_NAME;
}

// Replaces any earlier content. The file is closed when the helper returns, so the bytes are on
// disk before the store opens it.
void writeSettingFile(const QByteArray &bytes)
{
    QFile file(settingPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that is missing or cannot be opened gives the same empty array as an empty file; callers
// notice through the comparison or the decode that follows.
QByteArray readSettingFile()
{
    QFile file(settingPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds an object without class name or sealed members. The list order matters where encoded
// bytes are compared, as in firstStartWritesDefaults().
Amf3Value object(QList<Amf3Member> members)
{
    Amf3Object o;
    o.dynamicMembers = std::move(members);
    return Amf3Value::object(std::move(o));
}

// A foreign value made of kinds the store has no member for: a typed, sealed object, a date and a
// byte array inside an array. Comparing it after a save shows that nested data keeps its types and
// not just its text.
Amf3Value unknownNested()
{
    Amf3Object typed;
    typed.className = "com.example.Window";
    typed.dynamic = false;
    typed.sealed = {{"width", Amf3Value::integer(640)}, {"title", Amf3Value::string("x")}};
    Amf3Array list;
    list.dense = {Amf3Value::object(typed), Amf3Value::date(1.0e12), Amf3Value::byteArray("\x01")};
    return Amf3Value::array(list);
}
} // namespace

class TestSetting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void folders();
    void firstStartWritesDefaults();
    void openFillsMissingMembers_data();
    void openFillsMissingMembers();
    void settersSurviveRestart();
    void unreadableFileKeptAside_data();
    void unreadableFileKeptAside();
    void failedSaveKeepsValuesInMemory();
    void onlyRegularBoundedFileRead_data();
    void onlyRegularBoundedFileRead();

private:
    PlatformTestFolders m_folders;
};

// When this check fails, QtTest runs none of the test functions, so nothing touches the folders
// unless they are valid.
void TestSetting::initTestCase()
{
    QVERIFY(m_folders.isValid());
}

// QtTest calls this before each data row as well, so a file moved aside in one row is not counted
// in the next.
void TestSetting::init()
{
    Setting::resetForTest();
    QDir(FixedValues::androidDataSaveDirectory()).removeRecursively();
}

void TestSetting::folders()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Removed first, so the directory checks at the end prove that the two calls created the
    // folders.
    QDir(documents).removeRecursively();
    QCOMPARE(FixedValues::androidImageSaveDirectory(), documents + "/DCIM/Sorvane/");
    QCOMPARE(FixedValues::androidDataSaveDirectory(),
             documents + "/Android/data/com.velinhart.zevu.SorvaneAndroid/files/");
    QVERIFY(QFileInfo(documents + "/DCIM/Sorvane").isDir());
    QVERIFY(QFileInfo(documents + "/Android/data/com.velinhart.zevu.SorvaneAndroid/files").isDir());
}

void TestSetting::firstStartWritesDefaults()
{
    QVERIFY(!QFile::exists(settingPath()));
    Setting *setting = Setting::getInstance();
    QCOMPARE(Setting::getInstance(), setting);
    QCOMPARE(setting->smartWatchModelName(), QString(Setting::SMART_WATCH_MN2));
    QCOMPARE(setting->motionSensitivitySliderValue(), 11);
    QCOMPARE(setting->motionLevelThreshold(), 1500);
    const Amf3Value expected
        = object({{"smartWatchModelName", Amf3Value::string("SMART_WATCH_MN2")},
                  {"motionSensitivitySliderValue", Amf3Value::integer(11)},
                  {"motionLevelThreshold", Amf3Value::integer(1500)}});
    // Compares whole files, which also pins the member order and the integer encoding; hex keeps a
    // mismatch readable.
    QCOMPARE(readSettingFile().toHex(' '), Amf3::encode(expected).toHex(' '));
}

void TestSetting::openFillsMissingMembers_data()
{
    QTest::addColumn<Amf3Value>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("slider");
    QTest::addColumn<qint32>("threshold");

    QTest::newRow("only threshold") << object({{"motionLevelThreshold", Amf3Value::integer(2000)}})
                                    << "SMART_WATCH_MN2" << 11 << 2000;
    QTest::newRow("nulls count as missing")
        << object({{"smartWatchModelName", Amf3Value::null()},
                   {"motionSensitivitySliderValue", Amf3Value::integer(5)},
                   {"motionLevelThreshold", Amf3Value::null()}})
        << "SMART_WATCH_MN2" << 5 << 1500;
    // AMF3 integers are signed 29-bit values, at most 268435455, so 1000000000 can only be stored
    // as a double and still has to come back as a whole number.
    QTest::newRow("threshold beyond 29 bits")
        << object({{"motionLevelThreshold", Amf3Value::number(1.0e9)}}) << "SMART_WATCH_MN2" << 11
        << 1000000000;
    QTest::newRow("wrong kinds count as missing")
        << object({{"smartWatchModelName", Amf3Value::integer(2)},
                   {"motionSensitivitySliderValue", Amf3Value::string("high")},
                   {"motionLevelThreshold", Amf3Value::number(2.5)}})
        << "SMART_WATCH_MN2" << 11 << 1500;
    QTest::newRow("unknown members among ours")
        << object({{"windowLayout", unknownNested()},
                   {"smartWatchModelName", Amf3Value::string("SMART_WATCH_SW2")},
                   {"lastUsed", Amf3Value::date(5.0)}})
        << "SMART_WATCH_SW2" << 11 << 1500;
}

void TestSetting::openFillsMissingMembers()
{
    QFETCH(Amf3Value, stored);
    QFETCH(QString, name);
    QFETCH(qint32, slider);
    QFETCH(qint32, threshold);
    writeSettingFile(Amf3::encode(stored));

    // The first call after init() reads the prepared file, fills the gaps and writes the result
    // back.
    const Setting *setting = Setting::getInstance();
    QCOMPARE(setting->smartWatchModelName(), name);
    QCOMPARE(setting->motionSensitivitySliderValue(), slider);
    QCOMPARE(setting->motionLevelThreshold(), threshold);

    // Written back at once: ours complete, everything else as it was.
    const std::optional<Amf3Value> saved = Amf3::decode(readSettingFile());
    QVERIFY(saved && saved->object());
    const Amf3Object &file = *saved->object();
    QCOMPARE(file.member("smartWatchModelName")->toString(), name);
    QCOMPARE(file.member("motionSensitivitySliderValue")->toInt(), slider);
    // 1 << 28 is 268435456, the first value too large for an AMF3 integer: 2000 is expected as
    // Integer, 1000000000 as Double.
    QCOMPARE(file.member("motionLevelThreshold")->type(),
             threshold < (1 << 28) ? Amf3Value::Type::Integer : Amf3Value::Type::Double);
    for (const Amf3Member &member : stored.object()->dynamicMembers) {
        if (OWN_MEMBERS.contains(member.name))
            continue;
        QVERIFY2(file.member(member.name), qPrintable(member.name));
        QVERIFY(*file.member(member.name) == member.value);
    }
    // Guards against a member of ours being appended beside the old one instead of replacing it.
    // The row with windowLayout and lastUsed expects 3 + 2 = 5, the row with only the threshold 3
    // + 0 = 3.
    QCOMPARE(file.dynamicMembers.size(),
             3
                 + std::count_if(stored.object()->dynamicMembers.cbegin(),
                                 stored.object()->dynamicMembers.cend(), [](const Amf3Member &m) {
                                     return !OWN_MEMBERS.contains(m.name);
                                 }));
}

void TestSetting::settersSurviveRestart()
{
    writeSettingFile(Amf3::encode(object({{"windowLayout", unknownNested()}})));
    Setting *setting = Setting::getInstance();
    QSignalSpy nameSpy(setting, &Setting::smartWatchModelNameChanged);
    QSignalSpy sliderSpy(setting, &Setting::motionSensitivitySliderValueChanged);
    QSignalSpy thresholdSpy(setting, &Setting::motionLevelThresholdChanged);

    setting->setSmartWatchModelName(Setting::SMART_WATCH_SW2);
    setting->setMotionSensitivitySliderValue(3);
    setting->setMotionLevelThreshold(-400000000);
    // Setting the same value again must not signal, hence one threshold change below for two
    // calls. The value lies under -268435456, so it also takes the double encoding with a negative
    // number.
    setting->setMotionLevelThreshold(-400000000);
    QCOMPARE(nameSpy.count(), 1);
    QCOMPARE(sliderSpy.count(), 1);
    QCOMPARE(thresholdSpy.count(), 1);

    // The spies watch the old instance, so their counts are read before it is dropped, and the
    // pointer is fetched anew afterwards.
    Setting::resetForTest();
    setting = Setting::getInstance();
    QCOMPARE(setting->smartWatchModelName(), QString(Setting::SMART_WATCH_SW2));
    QCOMPARE(setting->motionSensitivitySliderValue(), 3);
    QCOMPARE(setting->motionLevelThreshold(), -400000000);
    const std::optional<Amf3Value> saved = Amf3::decode(readSettingFile());
    QVERIFY(saved && saved->object() && saved->object()->member("windowLayout"));
    QVERIFY(*saved->object()->member("windowLayout") == unknownNested());
}

void TestSetting::unreadableFileKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not the format") << QByteArray("motionLevelThreshold=1500\n");
    QTest::newRow("truncated object") << QByteArray::fromHex("0A0B0103610401");
    QTest::newRow("not an object") << QByteArray::fromHex("06036162");
    // An existing but empty file is no first start: it is moved aside with a warning like the
    // others.
    QTest::newRow("empty file") << QByteArray("");
}

void TestSetting::unreadableFileKeptAside()
{
    QFETCH(QByteArray, content);
    writeSettingFile(content);
    // Announced before the store opens; QtTest fails the test if an expected message never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Setting.open: unreadable"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("kept the unreadable file"));

    QCOMPARE(Setting::getInstance()->motionLevelThreshold(), 1500);
    const QStringList aside = QDir(FixedValues::androidDataSaveDirectory())
                                  .entryList({QString(Setting::FILE_NAME) + ".unreadable-*"});
    QCOMPARE(aside.size(), 1);
    QFile kept(FixedValues::androidDataSaveDirectory() + aside.first());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The moved file must hold the original bytes, so nothing the user had is lost when defaults
    // take its place.
    QCOMPARE(kept.readAll(), content);
    const std::optional<Amf3Value> saved = Amf3::decode(readSettingFile());
    QVERIFY(saved && saved->object());
    QCOMPARE(saved->object()->member("motionLevelThreshold")->toInt(), 1500);
}

void TestSetting::failedSaveKeepsValuesInMemory()
{
    // Opening writes the defaults, so there is a file to remove in the next step.
    Setting *setting = Setting::getInstance();
    // A folder in the file's place makes every write fail, whoever runs the test.
    QVERIFY(QFile::remove(settingPath()));
    QVERIFY(QDir().mkdir(settingPath()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Setting.save: cannot write"));
    setting->setMotionLevelThreshold(77);
    QCOMPARE(setting->motionLevelThreshold(), 77);

    QVERIFY(QDir().rmdir(settingPath()));
    // The setter's own save failed, so the 77 read back below can only come from the value kept in
    // memory.
    QVERIFY(setting->save());
    const std::optional<Amf3Value> saved = Amf3::decode(readSettingFile());
    QVERIFY(saved && saved->object());
    QCOMPARE(saved->object()->member("motionLevelThreshold")->toInt(), 77);
}

void TestSetting::onlyRegularBoundedFileRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("link to a device") << "device link";
    QTest::newRow("one byte too large") << "large";
}

// What stands in the file's place and is not a small regular file is never read: the
// start neither blocks nor fills the memory, and the thing is moved aside like any
// unreadable file.
void TestSetting::onlyRegularBoundedFileRead()
{
    QFETCH(QString, kind);
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(settingPath()).constData(), 0600), 0);
    } else if (kind == "device link") {
        QVERIFY(QFile::link("/dev/zero", settingPath()));
    } else {
        QByteArray bytes = Amf3::encode(object({{"motionLevelThreshold", Amf3Value::integer(9)}}));
        // Pads to exactly MAX_FILE_SIZE + 1 bytes. The content starts with a valid threshold of 9,
        // so reading it despite the limit could show as 9 instead of the default 1500.
        bytes += QByteArray(Setting::MAX_FILE_SIZE + 1 - bytes.size(), '\0');
        writeSettingFile(bytes);
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Setting.open: unreadable"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("kept the unreadable file"));

    QCOMPARE(Setting::getInstance()->motionLevelThreshold(), 1500);
    const QDir folder(FixedValues::androidDataSaveDirectory());
    // QDir::System is needed because a fifo is not listed by the default filter.
    const QStringList aside = folder.entryList({QString(Setting::FILE_NAME) + ".unreadable-*"},
                                               QDir::AllEntries | QDir::System);
    QCOMPARE(aside.size(), 1);
    const QFileInfo kept(folder.filePath(aside.first()));
    // The link itself must have been moved, not the device it points to.
    QCOMPARE(kept.isSymLink(), kind == "device link");
    QCOMPARE(kept.isFile(), kind == "large");
    const QFileInfo fresh(settingPath());
    // The new settings must be a regular file of their own, not something written through the old
    // link.
    QVERIFY(fresh.isFile() && !fresh.isSymLink());
    const std::optional<Amf3Value> saved = Amf3::decode(readSettingFile());
    QVERIFY(saved && saved->object());
    QCOMPARE(saved->object()->member("motionLevelThreshold")->toInt(), 1500);
}

QTEST_GUILESS_MAIN(TestSetting)
#include "tst_setting.moc"
