import QtQuick
import QtQuick.Controls
import QtQuick.Window
import SorvaneWatch

// The watch: its screen in a bezel, the model choice and the link's state below.
Window {
    id: window

    required property WatchCompanion companion
    required property int pixelScale

    width: Math.max(content.implicitWidth + 32, 300)
    height: content.implicitHeight + 32
    visible: true
    color: "#202020"
    title: window.companion.caption("TITLE")

    Column {
        id: content
        anchors.centerIn: parent
        spacing: 12

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: screen.width + 24
            height: screen.height + 24
            radius: 16
            color: "#000000"
            border.color: "#555555"
            border.width: 2

            WatchScreen {
                id: screen
                anchors.centerIn: parent
                width: window.companion.screenSize.width * window.pixelScale
                height: window.companion.screenSize.height * window.pixelScale
                companion: window.companion
                Accessible.role: Accessible.Graphic
                Accessible.name: window.companion.caption("SCREEN")

                MouseArea {
                    anchors.fill: parent
                    onPressed: (mouse) => window.companion.pointerPressed(
                                   mouse.x / window.pixelScale, mouse.y / window.pixelScale)
                    onPositionChanged: (mouse) => window.companion.pointerMoved(
                                           mouse.x / window.pixelScale, mouse.y / window.pixelScale)
                    onReleased: (mouse) => window.companion.pointerReleased(
                                    mouse.x / window.pixelScale, mouse.y / window.pixelScale)
                    onCanceled: window.companion.pointerCancelled()
                }
            }
        }

        Label {
            text: window.companion.caption("MODEL")
            color: "#ffffff"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Label {
            width: Math.max(screen.width, 260)
            text: window.companion.caption("MODEL_NOTE")
            color: "#e6e6e6"
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ButtonGroup { id: modelGroup }
        Repeater {
            model: ["SMART_WATCH_MN2", "SMART_WATCH_SW2"]
            delegate: RadioButton {
                required property string modelData
                ButtonGroup.group: modelGroup
                text: window.companion.caption(modelData)
                checked: window.companion.modelName === modelData
                onToggled: if (checked) window.companion.modelName = modelData
                Accessible.role: Accessible.RadioButton
                Accessible.name: text
                contentItem: Text {
                    text: parent.text
                    color: "#ffffff"
                    leftPadding: parent.indicator.width + parent.spacing
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        Label {
            text: window.companion.statusText + " · " + window.companion.picturesReceived + " "
                  + window.companion.caption("PICTURES")
            color: window.companion.connected ? "#43d17a" : "#ffb020"
            font.pixelSize: 14
            font.bold: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Label {
            width: Math.max(screen.width, 260)
            text: window.companion.lastMessageText
            color: "#e6e6e6"
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
