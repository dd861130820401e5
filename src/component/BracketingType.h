#pragma once
#include "event/BracketingTypeEvent.h"

#include <QMetaType>
#include <QString>

// One bracketing choice: the kind of value stepped through and how many list steps the
// series reaches on each side of the camera's value.
struct BracketingType
{
    QString label;
    QString value; // BracketingTypeEvent::EXPOSURE_COMPENSATION or ISO_SPEED_RATE
    int range = 0;

    // "EV±2", "ISO±1"; empty for any other kind.
    QString bracketingTypeAbbreviation() const
    {
        if (value == QLatin1String(BracketingTypeEvent::EXPOSURE_COMPENSATION))
            return QStringLiteral("EV\u00b1") + QString::number(range);
        if (value == QLatin1String(BracketingTypeEvent::ISO_SPEED_RATE))
            return QStringLiteral("ISO\u00b1") + QString::number(range);
        return QString();
    }
    bool operator==(const BracketingType &other) const
    {
        return label == other.label && value == other.value && range == other.range;
    }
};
Q_DECLARE_METATYPE(BracketingType)
