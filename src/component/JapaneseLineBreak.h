#pragma once
#include <QString>

// Japanese text breaks between any two kana or kanji, so a line can end inside a word
// ("くだ|さい") or leave a lone "い。" behind. This keeps each phrase together: a run of
// kanji or katakana with the hiragana that follow it (okurigana and particles), plus
// its closing punctuation. Lines may then break only between phrases, before opening
// and after closing brackets; a phrase wider than the line still breaks where it must.
// The phrases are joined with U+2060 WORD JOINER, which draws nothing; text without
// kana or kanji comes back unchanged.
QString keepJapanesePhrasesTogether(const QString &text);
