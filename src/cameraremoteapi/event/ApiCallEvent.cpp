/*
 * Unpacks an answer's payload: Null without a JSON object, Undefined when the object has neither
 * key.
 */
#include "ApiCallEvent.h"

#include <QJsonObject>

QJsonValue ApiCallEvent::result() const
{
    if (!json || !json->isObject())
        return QJsonValue();
    const QJsonObject object = json->toObject();
    if (object.contains(QLatin1String("result")))
        return object.value(QLatin1String("result"));
    return object.value(QLatin1String("results"));
}
