import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Templates as T
import Sorvane

// The interval mode's screen over the live view: the mode label at the upper right, the
// status panel of a running series under it, zoom and start/stop in a row at
// the bottom (portrait) or a column at the right edge (landscape), the interval button
// beside them, and the interval picker as an overlay that takes every tap until its
// choice is confirmed.
Item {
    id: screen

    required property IntervalMode mode

    readonly property bool portrait: mode.viewState === "portrait"

    onWidthChanged: mode.resize(width, height)
    onHeightChanged: mode.resize(width, height)
    Component.onCompleted: mode.resize(width, height)

    component PanelText: Label {
        color: "#ffffff"
        font.pixelSize: 18
        font.bold: true
    }

    ModeLabel {
        id: modeLabel
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        text: screen.mode.modeName
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // The status of a running series.
    Rectangle {
        id: intervalShootStatusGroup
        objectName: "intervalShootStatusGroup"
        visible: screen.mode.intervalShootStatusGroupVisible
        // Under the mode label: the root view's rotate and grid buttons hold the left.
        anchors.top: modeLabel.bottom
        anchors.topMargin: 6
        anchors.rightMargin: 8
        width: statusGrid.implicitWidth + 20
        height: statusGrid.implicitHeight + 16
        radius: 6
        color: "#e6111111"
        Accessible.role: Accessible.Grouping
        Accessible.name: screen.mode.intervalTimeCaption

        GridLayout {
            id: statusGrid
            anchors.centerIn: parent
            columns: 2
            rowSpacing: 4
            columnSpacing: 12

            PanelText {
                text: screen.mode.intervalTimeCaption
                font.bold: false
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            PanelText {
                objectName: "intervalTimeLabel"
                text: screen.mode.intervalTimeLabel
                Accessible.role: Accessible.StaticText
                Accessible.name: screen.mode.intervalTimeCaption + " " + text
            }
            PanelText {
                text: screen.mode.shootSuccessCountCaption
                font.bold: false
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            PanelText {
                objectName: "shootSuccessCountLabel"
                text: screen.mode.shootSuccessCountLabel
                Accessible.role: Accessible.StaticText
                Accessible.name: screen.mode.shootSuccessCountCaption + " " + text
            }
        }
    }

    // Zoom in, start/stop, zoom out, read the other way round in portrait as in the
    // normal mode.
    ShootGroup {
        id: shootGroup
        portrait: screen.portrait
        topClearance: modeLabel.y + modeLabel.height + 8

        ZoomButtonSkin { zoomButton: screen.mode.zoomInButton }
        IntervalShootButtonSkin { shootButton: screen.mode.shootButton }
        ZoomButtonSkin { zoomButton: screen.mode.zoomOutButton }
    }

    AbstractButton {
        id: settingButton
        objectName: "settingButton"
        text: screen.mode.settingButtonLabel
        enabled: screen.mode.settingButtonEnabled
        implicitWidth: Math.max(72, settingCaption.implicitWidth)
        implicitHeight: 56
        focusPolicy: Qt.NoFocus
        opacity: enabled ? 1.0 : 0.3
        Accessible.role: Accessible.Button
        Accessible.name: screen.mode.intervalTimeCaption + " " + text
        onClicked: screen.mode.onSettingButtonTapped()

        background: Rectangle {
            radius: 8
            color: settingButton.down ? "#33b5e5" : "#cc000000"
            border.color: "#e6ffffff"
            border.width: 2
        }
        contentItem: Text {
            id: settingCaption
            text: settingButton.text
            color: "#ffffff"
            font.pixelSize: 18
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            leftPadding: 12
            rightPadding: 12
        }
    }

    // The picker's overlay; it stays until the choice is confirmed, and until then it
    // takes every tap, the root view's buttons' included.
    ModalPanel {
        id: intervalTimerSettingGroup
        objectName: "intervalTimerSettingGroup"
        shown: screen.mode.intervalTimerSetting.settingRootGroupVisible && screen.visible
        accessibleName: screen.mode.intervalTimerSetting.title
        width: Math.min(screen.width - 32, 320)
        // Five rows where the window has the height, three in a low landscape window.
        readonly property int rows: screen.height >= 5 * 44 + 200 ? 5 : 3
        // Laid out only once it shows: the chosen interval goes between the lines then.
        onOpened: intervalList.positionViewAtIndex(intervalList.currentIndex, Tumbler.Center)

        contentItem: ColumnLayout {
            id: pickerColumn
            spacing: 12

            Label {
                text: screen.mode.intervalTimerSetting.title
                color: "#ffffff"
                font.pixelSize: 18
                font.bold: true
                Layout.alignment: Qt.AlignHCenter
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Tumbler {
                id: intervalList
                objectName: "intervalList"
                model: screen.mode.intervalTimerSetting.labels
                visibleItemCount: intervalTimerSettingGroup.rows
                wrap: false
                Layout.fillWidth: true
                Layout.preferredHeight: intervalTimerSettingGroup.rows * 44
                currentIndex: screen.mode.intervalTimerSetting.selectedIndex
                onCurrentIndexChanged: screen.mode.intervalTimerSetting.selectedIndex = currentIndex
                Accessible.role: Accessible.List
                Accessible.name: screen.mode.intervalTimerSetting.title
                delegate: CustomSpinnerListItemRenderer {
                    required property string modelData
                    required property int index
                    text: modelData
                    current: index === intervalList.currentIndex
                    opacity: 1.0 - Math.abs(Tumbler.displacement) / (intervalList.visibleItemCount / 2 + 0.5)
                    Accessible.role: Accessible.ListItem
                    Accessible.name: modelData
                }

                // The current row between two lines.
                Rectangle {
                    z: 1
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: parent.height / 2 - 22
                    width: parent.width
                    height: 1
                    color: "#33b5e5"
                }
                Rectangle {
                    z: 1
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: parent.height / 2 + 22
                    width: parent.width
                    height: 1
                    color: "#33b5e5"
                }
            }

            T.Button {
                id: confirmButton
                objectName: "confirmButton"
                text: screen.mode.intervalTimerSetting.confirmLabel
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 120
                implicitHeight: 52
                font.pixelSize: 18
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: screen.mode.intervalTimerSetting.confirm()
                background: DefaultButtonSkin { control: confirmButton; cornerRadius: 4 }
            }
        }
    }

    states: [
        State {
            name: "portrait"
            when: screen.portrait
            AnchorChanges {
                target: settingButton
                anchors.bottom: shootGroup.top
                anchors.right: screen.right
            }
            PropertyChanges { target: settingButton; anchors.bottomMargin: 16; anchors.rightMargin: 8 }
            AnchorChanges { target: intervalShootStatusGroup; anchors.right: screen.right }
        },
        State {
            name: "landscape"
            when: !screen.portrait
            AnchorChanges {
                target: settingButton
                anchors.right: shootGroup.left
                anchors.bottom: screen.bottom
            }
            PropertyChanges { target: settingButton; anchors.rightMargin: 16; anchors.bottomMargin: 8 }
            // Beside the shutter column, which takes the right edge.
            AnchorChanges { target: intervalShootStatusGroup; anchors.right: shootGroup.left }
        }
    ]
}
