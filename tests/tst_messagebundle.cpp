// The message bundle: both languages hold the same keys, each with a text.
#include "component/I18n.h"

#include <QtTest>

class TestMessageBundle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameKeysInBothLanguages();
    void everyTextIsWritten_data();
    void everyTextIsWritten();
    void localeChainFollowsDeviceLanguage();
};

void TestMessageBundle::sameKeysInBothLanguages()
{
    QStringList english = I18n::keys("en_US");
    QStringList japanese = I18n::keys("ja_JP");
    english.sort();
    japanese.sort();
    QVERIFY(!english.isEmpty());
    QCOMPARE(japanese, english);
}

void TestMessageBundle::everyTextIsWritten_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en_US") << "en";
    QTest::newRow("ja_JP") << "ja";
}

void TestMessageBundle::everyTextIsWritten()
{
    QFETCH(QString, language);
    I18n::setDeviceLanguage(language);
    for (const QString &key : I18n::keys(language == "ja" ? "ja_JP" : "en_US")) {
        const auto text = I18n::find(key);
        QVERIFY2(text && !text->trimmed().isEmpty(), qPrintable(key));
    }
    I18n::setDeviceLanguage("en");
}

void TestMessageBundle::localeChainFollowsDeviceLanguage()
{
    I18n::setDeviceLanguage("ja");
    QCOMPARE(I18n::localeChain(), QStringList({"ja_JP"}));
    QCOMPARE(I18n::text("CONNECT"), QStringLiteral("接続"));
    I18n::setDeviceLanguage("de");
    QCOMPARE(I18n::localeChain(), QStringList({"en_US"}));
    QCOMPARE(I18n::text("CONNECT"), QStringLiteral("Connect"));
    QCOMPARE(I18n::text("NO_SUCH_KEY"), QStringLiteral("NO_SUCH_KEY"));
}

QTEST_MAIN(TestMessageBundle)
#include "tst_messagebundle.moc"
