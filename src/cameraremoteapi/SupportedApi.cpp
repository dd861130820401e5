/*
 * Linear scan of the stored list by method name; entries not starting with a string are skipped.
 */
#include "SupportedApi.h"

bool SupportedApi::isSupported(const QString &name) const
{
    for (const QJsonValue &entry : m_results) {
        const QJsonArray fields = entry.toArray();
        if (!fields.isEmpty() && fields.first().isString() && fields.first().toString() == name)
            return true;
    }
    return false;
}
