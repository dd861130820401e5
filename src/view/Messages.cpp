/*
 * Thin forwarding layer that lets QML reach the C++ text and line-break helpers.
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
