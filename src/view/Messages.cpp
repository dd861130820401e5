/*
 * Passes text lookup and line breaking on to the shared helpers for QML.
 */
#include "view/Messages.h"

#include "component/I18n.h"
#include "component/JapaneseLineBreak.h"

QString Messages::text(const QString &key) const
{
    return I18n::text(key);
}

QString Messages::wrapped(const QString &text) const
{
    return keepJapanesePhrasesTogether(text);
}

bool Messages::japanese() const
{
    const QStringList chain = I18n::localeChain();
    // Only the first locale decides; an empty chain counts as not Japanese.
    return !chain.isEmpty() && chain.constFirst().startsWith(QLatin1String("ja"));
}
