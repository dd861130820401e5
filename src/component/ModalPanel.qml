import QtQuick
import QtQuick.Controls
import Sorvane

// A mode's setting panel over the whole window. While it is open it takes every tap, so
// nothing beneath it is pressed: neither the mode's controls nor the root view's rotate,
// grid and mode buttons. `shown` comes from the panel's controller. A panel that may be
// dismissed closes on a tap outside it and on Escape / Back, and says so by `dismissed`;
// one that waits for its confirm button only swallows those.
Popup {
    id: panel

    property bool shown: false
    property bool dismissable: false
    property color dimColor: Theme.scrim
    property string accessibleName: ""

    signal dismissed()

    PopupName { popup: panel; accessibleName: panel.accessibleName }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: Theme.space16
    closePolicy: dismissable ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    // Closed by the user (a tap outside, Escape): the controller hides it in turn.
    onClosed: if (shown) dismissed()

    Overlay.modal: Rectangle { color: panel.dimColor }

    background: Panel {}
}
