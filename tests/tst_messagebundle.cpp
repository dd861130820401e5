// The message bundle: both languages hold the same keys, each with a text.
#include "component/I18n.h"
#include "component/JapaneseLineBreak.h"

#include <QTextBoundaryFinder>
#include <QtTest>

// The device language set through I18n is static state shared by these test functions, so each one
// that depends on it sets it itself before reading any text.
class TestMessageBundle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameKeysInBothLanguages();
    void everyTextIsWritten_data();
    void everyTextIsWritten();
    void localeChainFollowsDeviceLanguage();
    void japaneseBreaksBetweenPhrases_data();
    void japaneseBreaksBetweenPhrases();
};

void TestMessageBundle::sameKeysInBothLanguages()
{
    QStringList english = I18n::keys("en_US");
    QStringList japanese = I18n::keys("ja_JP");
    english.sort();
    japanese.sort();
    // Two empty lists would compare equal, so an empty bundle has to fail here first.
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
        // A missing text and one of blanks alone both fail, and the message names the key.
        QVERIFY2(text && !text->trimmed().isEmpty(), qPrintable(key));
    }
    I18n::setDeviceLanguage("en");
}

void TestMessageBundle::localeChainFollowsDeviceLanguage()
{
    I18n::setDeviceLanguage("ja");
    QCOMPARE(I18n::localeChain(), QStringList({"ja_JP"}));
    QCOMPARE(I18n::text("CONNECT"), QStringLiteral("接続"));
    // German has no locale of its own in the chain, so lookups fall back to en_US; a key without a
    // text comes back as itself.
    I18n::setDeviceLanguage("de");
    QCOMPARE(I18n::localeChain(), QStringList({"en_US"}));
    QCOMPARE(I18n::text("CONNECT"), QStringLiteral("Connect"));
    QCOMPARE(I18n::text("NO_SUCH_KEY"), QStringLiteral("NO_SUCH_KEY"));
}

// Where Qt's own line breaker may end a line in the prepared text, shown as "|" in the
// text without its joiners.
static QString lineBreaks(const QString &text)
{
    const QString prepared = keepJapanesePhrasesTogether(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, prepared);
    QString marked;
    qsizetype last = 0;
    // The end of the text counts as a boundary too, so the size check drops it and no bar closes
    // the result. For "Take a picture" the finder stops at 5, 7 and 14; 14 is the size, which
    // leaves "Take |a |picture".
    while (finder.toNextBoundary() != -1 && finder.position() < prepared.size()) {
        marked += prepared.mid(last, finder.position() - last) + QLatin1Char('|');
        last = finder.position();
    }
    marked += prepared.mid(last);
    // The joiners go last, because the finder's positions count them.
    return marked.remove(QChar(0x2060));
}

void TestMessageBundle::japaneseBreaksBetweenPhrases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("breaks");
    QTest::newRow("okurigana and particles stay") << "カメラに接続してください。"
                                                  << "カメラに|接続してください。";
    QTest::newRow("after a comma") << "応答がありません、もう一度。"
                                   << "応答がありません、|もう|一度。";
    QTest::newRow("brackets") << "「撮影」を押す"
                              << "「撮影」を|押す";
    QTest::newRow("latin untouched") << "Wi-Fi に接続"
                                     << "Wi-|Fi |に|接続";
    QTest::newRow("english unchanged") << "Take a picture"
                                       << "Take |a |picture";
}

void TestMessageBundle::japaneseBreaksBetweenPhrases()
{
    QFETCH(QString, text);
    QFETCH(QString, breaks);
    QCOMPARE(lineBreaks(text), breaks);
    // The preparation may add joiners but must not alter, drop or reorder any other character.
    QCOMPARE(keepJapanesePhrasesTogether(text).remove(QChar(0x2060)), text);
}

QTEST_MAIN(TestMessageBundle)
#include "tst_messagebundle.moc"
