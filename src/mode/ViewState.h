#pragma once
#include <QString>

// The orientation word every mode screen lays itself out by.
namespace ViewState {
constexpr const char *PORTRAIT = "portrait";
constexpr const char *LANDSCAPE = "landscape";

// Sets `state` from the screen's size; true when it changed. A screen still being laid out
// reports one side at a time, so only a whole size counts.
inline bool update(QString &state, qreal width, qreal height)
{
    if (width <= 0 || height <= 0)
        return false;
    const QLatin1String next(width < height ? PORTRAIT : LANDSCAPE);
    if (state == next)
        return false;
    state = next;
    return true;
}
} // namespace ViewState
