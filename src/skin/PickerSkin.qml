import QtQuick
import QtQuick.Controls
import Sorvane

// Face of a setting picker: a caption button that opens a pop-up above itself, centred
// on it, with a single-choice list. The controller decides when it opens and closes;
// any controller with the pickers' face members will do (the bracketing-type button).
AbstractButton {
    id: control

    required property QtObject picker

    visible: picker.visible
    text: picker.caption
    implicitWidth: Math.max(56, caption.implicitWidth)
    implicitHeight: 56
    focusPolicy: Qt.NoFocus
    opacity: enabled ? 1.0 : 0.3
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
        leftPadding: 10
        rightPadding: 10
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

        x: (control.width - width) / 2
        y: -height - 8
        width: control.picker.listWidth > 0 ? control.picker.listWidth : Math.max(control.width, 180)
        height: Math.min(list.contentHeight + topPadding + bottomPadding, room)
        margins: 8
        padding: 4
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

        onAboutToShow: {
            room = Math.max(120, control.mapToItem(null, 0, 0).y - 16)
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
            delegate: AbstractButton {
                id: row

                required property var modelData
                required property int index

                width: ListView.view.width
                height: 52
                onClicked: control.picker.selectItem(index)

                background: Rectangle {
                    color: row.down ? "#33b5e5" : "transparent"
                }
                contentItem: Text {
                    text: row.modelData.label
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
