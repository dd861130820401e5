#pragma once
#include <QMetaType>
#include <QString>

// A tap or swipe sent by the smart watch; the root view decodes the watch message and
// delivers it to the smart watch mode as onSmartWatchEvent(const SmartWatchEvent &).
struct SmartWatchEvent
{
    static constexpr const char *TOUCH_ACTION_PRESS = "TOUCH_ACTION_PRESS";
    static constexpr const char *TOUCH_ACTION_LONGPRESS = "TOUCH_ACTION_LONGPRESS";
    static constexpr const char *TOUCH_ACTION_RELEASE = "TOUCH_ACTION_RELEASE";
    static constexpr const char *SWIPE_DIRECTION_UP = "SWIPE_DIRECTION_UP";
    static constexpr const char *SWIPE_DIRECTION_DOWN = "SWIPE_DIRECTION_DOWN";
    static constexpr const char *SWIPE_DIRECTION_LEFT = "SWIPE_DIRECTION_LEFT";
    static constexpr const char *SWIPE_DIRECTION_RIGHT = "SWIPE_DIRECTION_RIGHT";

    QString type;
    QString smartWatchModelName;
    // -1 unless the type is one of the three touch types and the message gave a number.
    qint32 touchPointX = -1;
    qint32 touchPointY = -1;
};
Q_DECLARE_METATYPE(SmartWatchEvent)
