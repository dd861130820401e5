import QtQuick
import Sorvane

// The hand-over to the phone's camera application: one message, centred, with an inner
// margin of 4; "launching" while it starts, "fail" when it could not be started.
Item {
    id: screen

    required property PhoneCameraMode mode

    state: mode.viewState

    Text {
        id: message
        anchors.fill: parent
        padding: Theme.space16
        text: Messages.wrapped(screen.mode.message)
        color: screen.state === "fail" ? Theme.error : Theme.text
        font.pixelSize: Theme.body
        lineHeightMode: Text.FixedHeight
        lineHeight: Theme.lineHeightFor(font.pixelSize)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: screen.mode.message
    }

    states: [
        State { name: "launching" },
        State { name: "fail" }
    ]
}
