import QtQuick
import QtQuick.Templates as T
import Sorvane

// A row of a radio list on a panel: 48 high, a 20 px ring, accent ring and dot when checked.
T.RadioButton {
    id: control

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Theme.row
    leftPadding: Theme.radioRing + Theme.space12
    rightPadding: Theme.space8
    spacing: Theme.space12
    focusPolicy: Qt.NoFocus
    font.pixelSize: Theme.body
    Accessible.role: Accessible.RadioButton
    Accessible.name: text

    indicator: Rectangle {
        x: 0
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.radioRing
        height: width
        radius: width / 2
        color: "transparent"
        border.color: control.checked ? Theme.accent : Theme.text2
        border.width: Theme.strokeOutline

        Rectangle {
            anchors.centerIn: parent
            visible: control.checked
            width: Theme.radioDot
            height: width
            radius: width / 2
            color: Theme.accent
        }
    }
    contentItem: Text {
        text: control.text
        font: control.font
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        color: control.down ? Theme.raised : "transparent"
        radius: Theme.radiusButton
    }
}
