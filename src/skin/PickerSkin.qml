import QtQuick
import QtQuick.Controls
import Sorvane

// Face of a setting picker: a caption button that opens a pop-up above itself, centred
// on it, with a single-choice list. The controller decides when it opens and closes;
// any controller with the pickers' face members will do (the bracketing-type button).
AbstractButton {
    id: control

    required property QtObject picker
    // Where the list stays, in the coordinates of `popupFrame` (the window when null):
    // below `popupTop` (the mode's labels), between `popupLeft` and `popupRight` (the
    // mode button, the shutter column).
    property Item popupFrame: null
    property real popupTop: 0
    property real popupLeft: 0
    property real popupRight: Infinity

    visible: picker.visible
    text: picker.caption
    implicitWidth: Math.max(48, caption.implicitWidth)
    implicitHeight: 56
    focusPolicy: Qt.NoFocus
    opacity: enabled ? 1.0 : 0.3
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: text
    onClicked: picker.onButtonTapped()

    background: Rectangle {
        radius: 8
        color: control.down ? "#33b5e5" : "#cc000000"
        border.color: control.picker.popupOpen ? "#33b5e5" : "#e6ffffff"
        border.width: 2
    }

    contentItem: Text {
        id: caption
        text: control.text
        color: "#ffffff"
        font.pixelSize: 18
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        leftPadding: 6
        rightPadding: 6
    }

    Connections {
        target: control.picker
        function onPopupOpenChanged() {
            if (control.picker.popupOpen)
                popup.open()
            else
                popup.close()
        }
    }

    Popup {
        id: popup

        property real room: 400
        readonly property real rowHeight: 52

        // In the control's coordinates, taken as the list opens (the control moves when
        // the screen turns, which a binding would not see).
        property real leftLimit: -Infinity
        property real rightLimit: Infinity
        x: Math.max(leftLimit, Math.min((control.width - width) / 2, rightLimit - width))
        y: -height - 8
        width: Math.min(control.picker.listWidth > 0 ? control.picker.listWidth
                                                     : Math.max(control.width, 180),
                        rightLimit - leftLimit)
        // Whole rows only, so the first and the last row are never cut in half.
        height: Math.min(list.count, Math.max(1, Math.floor((room - topPadding - bottomPadding) / rowHeight)))
                * rowHeight + topPadding + bottomPadding
        margins: 8
        padding: 4
        // Modal without dimming: the tap that closes the list presses nothing beneath it.
        modal: true
        dim: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

        onAboutToShow: {
            room = Math.max(rowHeight + topPadding + bottomPadding,
                            control.mapToItem(control.popupFrame, 0, 0).y - control.popupTop - 16)
            leftLimit = control.mapFromItem(control.popupFrame, control.popupLeft, 0).x
            rightLimit = control.popupRight === Infinity
                    ? Infinity : control.mapFromItem(control.popupFrame, control.popupRight, 0).x
            // Opens around the camera's value without marking it: the mode's labels show it.
            list.positionViewAtIndex(Math.max(0, control.picker.currentItemIndex()), ListView.Center)
        }
        onClosed: control.picker.onPopupClosed()

        background: Rectangle {
            color: "#f2111111"
            border.color: "#33b5e5"
            border.width: 2
            radius: 8
        }

        contentItem: ListView {
            id: list
            clip: true
            model: control.picker.itemList
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            Accessible.name: control.text
            delegate: ItemDelegate {
                id: row

                required property var modelData
                required property int index

                width: ListView.view.width
                height: popup.rowHeight
                padding: 0
                text: modelData.label
                Accessible.role: Accessible.ListItem
                Accessible.name: text
                onClicked: control.picker.selectItem(index)

                background: Rectangle {
                    color: row.down ? "#33b5e5" : "transparent"
                }
                contentItem: Text {
                    text: row.text
                    color: "#ffffff"
                    font.pixelSize: 20
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    leftPadding: 16
                    rightPadding: 16
                }
            }
        }
    }
}
