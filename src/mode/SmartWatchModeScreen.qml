import QtQuick
import QtQuick.Controls
import Sorvane

// The smart watch mode's screen over the live view: the mode label at the upper right,
// the shutter row (portrait: along the bottom; landscape: a column at the right edge)
// and the output choice, the watch model the pictures are sized for.
Item {
    id: screen

    required property SmartWatchMode mode

    readonly property bool portrait: mode.viewState === "portrait"

    onWidthChanged: mode.resize(width, height)
    onHeightChanged: mode.resize(width, height)
    Component.onCompleted: mode.resize(width, height)

    ModeLabel {
        id: modeLabel
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        text: screen.mode.modeName
    }

    ShootGroup {
        id: shootGroup
        portrait: screen.portrait
        topClearance: modeLabel.y + modeLabel.height + 8

        ZoomButtonSkin { zoomButton: screen.mode.zoomInButton }
        ShootButtonSkin { shootButton: screen.mode.shootButton }
        ZoomButtonSkin { zoomButton: screen.mode.zoomOutButton }
    }

    component WatchRadioButton: RadioButton {
        required property string value
        checked: value === "SMART_WATCH_MN2"
                 ? screen.mode.smartWatchModelName === "SMART_WATCH_MN2"
                 : screen.mode.smartWatchModelName !== "SMART_WATCH_MN2"
        focusPolicy: Qt.NoFocus
        implicitHeight: 48
        Accessible.role: Accessible.RadioButton
        Accessible.name: text
        onToggled: if (checked) screen.mode.selectOutput(value)
        contentItem: Text {
            text: parent.text
            color: "#ffffff"
            font.pixelSize: 15
            leftPadding: parent.indicator.width + parent.spacing
            verticalAlignment: Text.AlignVCenter
        }
    }

    Rectangle {
        id: outputGroup
        width: outputColumn.implicitWidth + 16
        height: outputColumn.implicitHeight + 12
        radius: 6
        color: "#e6111111"

        Column {
            id: outputColumn
            anchors.centerIn: parent
            spacing: 2

            Label {
                text: screen.mode.outputToLabel
                color: "#ffffff"
                font.pixelSize: 15
                font.bold: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ButtonGroup { id: outputToRadioButtonGroup }
            WatchRadioButton {
                id: smartWatchMN2RadioButton
                objectName: "smartWatchMN2RadioButton"
                ButtonGroup.group: outputToRadioButtonGroup
                value: "SMART_WATCH_MN2"
                text: screen.mode.smartWatchMN2Label
            }
            WatchRadioButton {
                id: smartWatchSW2RadioButton
                objectName: "smartWatchSW2RadioButton"
                ButtonGroup.group: outputToRadioButtonGroup
                value: "SMART_WATCH_SW2"
                text: screen.mode.smartWatchSW2Label
            }
        }
    }

    states: [
        State {
            name: "portrait"
            when: screen.portrait
            AnchorChanges {
                target: outputGroup
                anchors.bottom: shootGroup.top
                anchors.right: screen.right
            }
            PropertyChanges { target: outputGroup; anchors.bottomMargin: 16; anchors.rightMargin: 8 }
        },
        State {
            name: "landscape"
            when: !screen.portrait
            AnchorChanges {
                target: outputGroup
                anchors.right: shootGroup.left
                anchors.bottom: screen.bottom
            }
            PropertyChanges { target: outputGroup; anchors.rightMargin: 16; anchors.bottomMargin: 8 }
        }
    ]
}
