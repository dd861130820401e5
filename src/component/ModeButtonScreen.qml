import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Sorvane

// The mode selector's button and its callout, which opens above the button, centred
// on it, with the list of modes.
Item {
    id: root

    required property ModeButton button

    implicitWidth: face.implicitWidth
    implicitHeight: face.implicitHeight

    T.Button {
        id: face
        anchors.fill: parent
        implicitWidth: 56
        implicitHeight: 64
        text: root.button.label
        enabled: root.button.enabled
        focusPolicy: Qt.NoFocus
        font.pixelSize: 14
        font.bold: true
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: text
        background: DefaultButtonSkin { control: face; cornerRadius: 6; chromeColor: "#cc1a4a5c" }
        onClicked: root.button.open()
    }

    Connections {
        target: root.button
        function onCalloutOpenChanged() {
            if (root.button.calloutOpen)
                callout.open()
            else
                callout.close()
        }
    }

    Popup {
        id: callout

        property real room: 400
        readonly property real rowHeight: 48

        width: root.button.listWidth
        // Whole rows only, so the first and the last row are never cut in half.
        height: Math.min(list.count, Math.max(1, Math.floor((room - topPadding - bottomPadding) / rowHeight)))
                * rowHeight + topPadding + bottomPadding
        x: (root.width - width) / 2
        y: -height - 6
        margins: 4
        padding: 4
        // Modal without dimming: the tap that closes the list presses nothing beneath it.
        modal: true
        dim: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onAboutToShow: {
            room = Math.max(rowHeight, root.mapToItem(null, 0, 0).y - 8)
            list.positionViewAtIndex(Math.max(0, root.button.selectedIndex), ListView.Contain)
        }
        onClosed: root.button.close()

        background: Rectangle {
            color: "#f2111111"
            border.color: "#33b5e5"
            border.width: 2
            radius: 8
        }

        ListView {
            id: list
            anchors.fill: parent
            clip: true
            model: root.button.list
            currentIndex: root.button.selectedIndex
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            Accessible.name: Messages.text("ACCESSIBLE_MODE_LIST")
            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                width: ListView.view.width
                height: callout.rowHeight
                padding: 0
                text: modelData.label
                highlighted: ListView.isCurrentItem
                Accessible.role: Accessible.ListItem
                Accessible.name: text
                Accessible.selected: highlighted
                onClicked: root.button.chooseEntry(index)
                contentItem: Text {
                    text: row.text
                    color: row.highlighted ? "#33b5e5" : "#ffffff"
                    font.pixelSize: 18
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    leftPadding: 12
                    rightPadding: 12
                }
                background: Rectangle {
                    color: row.down ? "#4033b5e5" : "transparent"
                }
            }
        }
    }
}
