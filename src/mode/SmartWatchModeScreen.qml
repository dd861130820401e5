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

    // Where the status zone ends: the banner comes beneath it.
    readonly property real statusBottom: modeLabel.y + modeLabel.height
    // Where the root view's banner or value strip ends, when one shows.
    property real middleBandTop: 0

    ModeLabel {
        id: modeLabel
        anchors.top: parent.top
        anchors.topMargin: Theme.space8
        anchors.right: screen.portrait ? parent.right : shootGroup.left
        anchors.rightMargin: screen.portrait ? Theme.space8 : Theme.space12
        text: screen.mode.modeName
    }

    ShootGroup {
        id: shootGroup
        portrait: screen.portrait
        topClearance: screen.portrait ? 0 : Theme.space8

        ZoomButtonSkin { zoomButton: screen.mode.zoomInButton }
        ShootButtonSkin { shootButton: screen.mode.shootButton }
        ZoomButtonSkin { zoomButton: screen.mode.zoomOutButton }
    }

    // The output choice, on one panel in a corner, off the middle of the picture: first in
    // the action row, in landscape beside the Mode button.
    Panel {
        id: outputGroup
        objectName: "outputGroup"
        width: outputColumn.implicitWidth + 2 * Theme.space12
        height: outputColumn.implicitHeight + 2 * Theme.space8

        Column {
            id: outputColumn
            anchors.centerIn: parent

            Label {
                id: outputTitle
                height: Theme.plateBody
                verticalAlignment: Text.AlignVCenter
                text: screen.mode.outputToLabel
                color: Theme.text
                font.pixelSize: Theme.status
                font.bold: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ButtonGroup { id: outputToRadioButtonGroup }
            ThemedRadioButton {
                id: smartWatchMN2RadioButton
                objectName: "smartWatchMN2RadioButton"
                ButtonGroup.group: outputToRadioButtonGroup
                text: screen.mode.smartWatchMN2Label
                checked: screen.mode.smartWatchModelName === "SMART_WATCH_MN2"
                onToggled: if (checked) screen.mode.selectOutput("SMART_WATCH_MN2")
            }
            ThemedRadioButton {
                id: smartWatchSW2RadioButton
                objectName: "smartWatchSW2RadioButton"
                ButtonGroup.group: outputToRadioButtonGroup
                text: screen.mode.smartWatchSW2Label
                checked: screen.mode.smartWatchModelName !== "SMART_WATCH_MN2"
                onToggled: if (checked) screen.mode.selectOutput("SMART_WATCH_SW2")
            }
            // Whether the pictures reach a watch: none connected, how many, or another
            // running instance holding the connection.
            Text {
                id: watchConnectionLabel
                objectName: "watchConnectionLabel"
                // Waits while the panel with it would reach into the banner.
                readonly property real panelBottom: screen.portrait ? shootGroup.y - Theme.space12
                                                                    : screen.height - Theme.space8
                visible: text !== ""
                         && panelBottom - 2 * Theme.space8 - outputTitle.height - smartWatchMN2RadioButton.height
                            - smartWatchSW2RadioButton.height - implicitHeight >= screen.middleBandTop + Theme.space8
                // Portrait: the window's width; landscape: between the Mode button and the
                // shutter column. A narrower box stacked lines up into the banner.
                width: Math.min(implicitWidth, (screen.portrait ? screen.width - Theme.space8
                                                                : shootGroup.x - Theme.space12)
                                - outputGroup.x - 2 * Theme.space12)
                text: Messages.wrapped(screen.mode.watchConnectionLabel)
                color: screen.mode.watchChannelTaken ? Theme.warning : Theme.text2
                font.pixelSize: Theme.body
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: screen.mode.watchConnectionLabel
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
                anchors.left: screen.left
            }
            PropertyChanges { target: outputGroup; anchors.bottomMargin: Theme.space12; anchors.leftMargin: Theme.space8 }
        },
        State {
            name: "landscape"
            when: !screen.portrait
            AnchorChanges {
                target: outputGroup
                anchors.left: screen.left
                anchors.bottom: screen.bottom
            }
            PropertyChanges {
                target: outputGroup
                anchors.leftMargin: 2 * Theme.space8 + Theme.modeButtonWidth
                anchors.bottomMargin: Theme.space8
            }
        }
    ]
}
