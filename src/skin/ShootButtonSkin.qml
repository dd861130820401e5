import QtQuick
import QtQuick.Controls
import Sorvane

// Face of the shutter button: a circle with the caption, in four looks: up, over, down
// (caption at half opacity) and disabled (the whole control at 30 %). While a picture is
// on its way a ring turns around it at full strength, and a taken picture flashes it.
AbstractButton {
    id: control

    required property MobileShootButton shootButton

    implicitWidth: 96
    implicitHeight: 96
    text: shootButton.label
    enabled: shootButton.enabled
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    state: !enabled ? "disabled" : down ? "down" : hovered ? "over" : "up"
    Accessible.role: Accessible.Button
    Accessible.name: text
    onClicked: shootButton.click()

    background: Item {
        Rectangle {
            anchors.fill: parent
            opacity: control.state === "disabled" ? 0.3 : 1.0
            radius: width / 2
            color: control.state === "down" ? "#33b5e5" : "#cc000000"
            border.color: control.state === "over" ? "#ffffff" : "#e6ffffff"
            border.width: 4

            Rectangle {
                anchors.centerIn: parent
                width: parent.width - 18
                height: width
                radius: width / 2
                color: control.state === "down" ? "#1f8fb8"
                                                : control.state === "over" ? "#ffffff" : "#f2f2f2"
            }
        }

        // A quarter arc, turning, while the camera works on the picture.
        Item {
            id: busyRing
            anchors.fill: parent
            visible: control.shootButton.busy
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.color: "#4033b5e5"
                border.width: 5
            }
            Rectangle {
                x: parent.width / 2 - width / 2
                width: 14
                height: 5
                radius: 2
                color: "#33b5e5"
            }
            RotationAnimator on rotation {
                running: busyRing.visible
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
            }
        }

        Rectangle {
            id: flash
            anchors.fill: parent
            radius: width / 2
            color: "#ffffff"
            opacity: 0
            NumberAnimation on opacity {
                id: flashAnimation
                running: false
                from: 0.9
                to: 0
                duration: 350
            }
        }
    }

    contentItem: Text {
        text: control.text
        // The busy caption sits on a dimmed plate, so it is drawn light and outlined.
        color: control.shootButton.busy ? "#ffffff" : "#000000"
        style: control.shootButton.busy ? Text.Outline : Text.Normal
        styleColor: "#000000"
        opacity: control.state === "down" ? 0.5 : control.state === "disabled"
                                                 && !control.shootButton.busy ? 0.3 : 1.0
        font.pixelSize: 16
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 10
        padding: 14
    }

    Connections {
        target: control.shootButton
        function onFinished(success) {
            if (success)
                flashAnimation.restart()
        }
    }
}
