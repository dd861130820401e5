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
        implicitWidth: 44
        implicitHeight: 64
        text: root.button.label
        enabled: root.button.enabled
        focusPolicy: Qt.NoFocus
        font.pixelSize: 12
        font.bold: true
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
        width: root.button.listWidth
        height: Math.min(list.contentHeight + topPadding + bottomPadding,
                         root.mapToItem(null, 0, 0).y - 8)
        x: (root.width - width) / 2
        y: -height - 6
        margins: 4
        padding: 4
        modal: false
        onClosed: root.button.close()

        background: Rectangle {
            color: "#f0111111"
            border.color: "#33b5e5"
            border.width: 1
            radius: 4
        }

        ListView {
            id: list
            anchors.fill: parent
            clip: true
            model: root.button.list
            currentIndex: root.button.selectedIndex
            boundsBehavior: Flickable.StopAtBounds
            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                width: ListView.view.width
                text: modelData.label
                highlighted: ListView.isCurrentItem
                onClicked: root.button.chooseEntry(index)
                contentItem: Text {
                    text: row.text
                    color: row.highlighted ? "#33b5e5" : "#ffffff"
                    font.pixelSize: 17
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                background: Rectangle {
                    color: row.down ? "#4033b5e5" : "transparent"
                }
            }
        }
    }
}
