import QtQuick
import Sorvane

// The opaque face of anything read longer than a moment: lists, panels, banners, toasts.
// Nothing behind it reads through.
Rectangle {
    color: Theme.panel
    radius: Theme.radiusPanel
    border.color: Theme.panelEdge
    border.width: Theme.strokeEdge
}
