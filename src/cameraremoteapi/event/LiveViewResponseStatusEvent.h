#pragma once

// Health of the live view stream: "OK" for every picture that arrives, "WAITING" at
// every start and while no picture comes. Travels as the status text of
// LiveViewDisplay::liveViewResponseStatusUpdate and LiveView::liveViewResponseStatusUpdate.
struct LiveViewResponseStatusEvent
{
    static constexpr const char *LIVEVIEW_RESPONSE_STATUS_UPDATE
        = "LIVEVIEW_RESPONSE_STATUS_UPDATE";
    static constexpr const char *OK = "OK";
    static constexpr const char *WAITING = "WAITING";
};
