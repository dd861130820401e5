#include "JapaneseLineBreak.h"

namespace {

// Closing brackets take the particle after them (「撮影」を); stops end a phrase.
enum class Kind { Hiragana, Katakana, Kanji, Opening, Closing, Stop, Other };

Kind kindOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x3041 && u <= 0x309F)
        return Kind::Hiragana;
    if ((u >= 0x30A0 && u <= 0x30FF) || (u >= 0xFF66 && u <= 0xFF9F))
        return u == 0x30FB ? Kind::Stop : Kind::Katakana; // the middle dot ends a phrase
    if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || u == 0x3005)
        return Kind::Kanji;
    switch (u) {
    case 0x300C:
    case 0x300E:
    case 0xFF08:
    case 0x3010:
    case 0x3008:
    case 0x300A:
    case 0xFF3B:
    case 0xFF5B:
        return Kind::Opening;
    case 0x300D:
    case 0x300F:
    case 0xFF09:
    case 0x3011:
    case 0x3009:
    case 0x300B:
    case 0xFF3D:
    case 0xFF5D:
        return Kind::Closing;
    case 0x3001:
    case 0x3002:
    case 0xFF01:
    case 0xFF1F:
    case 0xFF0C:
    case 0xFF0E:
    case 0x2026:
    case 0xFF1A:
        return Kind::Stop;
    default:
        return Kind::Other;
    }
}

bool isJapanese(Kind k)
{
    return k != Kind::Other;
}

// Whether a line may break between two neighbouring Japanese characters.
bool phraseBoundary(Kind before, Kind after)
{
    if (after == Kind::Closing || after == Kind::Stop)
        return false;
    if (before == Kind::Stop || after == Kind::Opening)
        return true;
    if (before == Kind::Closing)
        return after != Kind::Hiragana;
    if (before == Kind::Opening)
        return false;
    // A phrase is content (kanji, katakana) followed by hiragana; new content after
    // hiragana starts the next one.
    return before == Kind::Hiragana && (after == Kind::Kanji || after == Kind::Katakana);
}

} // namespace

QString keepJapanesePhrasesTogether(const QString &text)
{
    constexpr QChar wordJoiner(0x2060);
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0) {
            const Kind before = kindOf(text.at(i - 1));
            const Kind after = kindOf(text.at(i));
            if (isJapanese(before) && isJapanese(after) && !phraseBoundary(before, after))
                out.append(wordJoiner);
        }
        out.append(text.at(i));
    }
    return out;
}
