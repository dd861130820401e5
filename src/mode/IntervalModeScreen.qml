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
    // The series' postviews as a movie (the root view's), for Preview.
    property TimeLapse timeLapse: null

    readonly property bool portrait: mode.viewState === "portrait"

    onWidthChanged: mode.resize(width, height)
    onHeightChanged: mode.resize(width, height)
    Component.onCompleted: mode.resize(width, height)

    // Where the status zone ends: the banner comes beneath it.
    readonly property real statusBottom: intervalShootStatusGroup.visible
            ? intervalShootStatusGroup.y + intervalShootStatusGroup.height
            : modeLabel.y + modeLabel.height
    // The status zone: right-aligned, never left of the left column, and in landscape
    // left of the shutter column.
    readonly property real statusRight: portrait ? width - Theme.space8 : shootGroup.x - Theme.space12
    readonly property real statusWidth: statusRight - Theme.statusZoneLeft

    component PanelText: Label {
        color: Theme.text
        font.pixelSize: Theme.status
        font.bold: true
        elide: Text.ElideRight
        Layout.maximumWidth: screen.statusWidth - 2 * Theme.space8
        Layout.alignment: Qt.AlignRight
    }

    ModeLabel {
        id: modeLabel
        anchors.top: parent.top
        anchors.topMargin: Theme.space8
        x: screen.statusRight - width
        text: screen.mode.modeName
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // The status of a running series: one plate under the mode name, each caption over
    // its value where the two do not fit on one line.
    Plate {
        id: intervalShootStatusGroup
        objectName: "intervalShootStatusGroup"
        visible: screen.mode.intervalShootStatusGroupVisible
        anchors.top: modeLabel.bottom
        anchors.topMargin: Theme.space4
        x: screen.statusRight - width
        // Measured on the cells, not on the grid, whose width follows its column count.
        readonly property real captionsWidth: Math.max(intervalCaption.implicitWidth, countCaption.implicitWidth,
                                                       countdownCaption.visible ? countdownCaption.implicitWidth : 0)
        readonly property real valuesWidth: Math.max(intervalValue.implicitWidth, countValue.implicitWidth,
                                                     countdownRow.visible ? countdownRow.implicitWidth : 0)
        readonly property real lineWidth: captionsWidth + statusGrid.columnSpacing + valuesWidth
        readonly property bool oneLine: lineWidth + 2 * Theme.space8 <= screen.statusWidth
        width: Math.min(screen.statusWidth,
                        (oneLine ? lineWidth : Math.max(captionsWidth, valuesWidth)) + 2 * Theme.space8)
        height: statusGrid.implicitHeight + 2 * Theme.space8
        Accessible.role: Accessible.Grouping
        Accessible.name: screen.mode.intervalTimeCaption

        GridLayout {
            id: statusGrid
            anchors.centerIn: parent
            columns: intervalShootStatusGroup.oneLine ? 2 : 1
            rowSpacing: Theme.space4
            columnSpacing: Theme.space12

            PanelText {
                id: intervalCaption
                text: screen.mode.intervalTimeCaption
                font.bold: false
                color: Theme.text2
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            PanelText {
                id: intervalValue
                objectName: "intervalTimeLabel"
                text: screen.mode.intervalTimeLabel
                Accessible.role: Accessible.StaticText
                Accessible.name: screen.mode.intervalTimeCaption + " " + text
            }
            PanelText {
                id: countCaption
                text: screen.mode.shootSuccessCountCaption
                font.bold: false
                color: Theme.text2
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            PanelText {
                id: countValue
                objectName: "shootSuccessCountLabel"
                text: screen.mode.shootSuccessCountLabel
                font.pixelSize: Theme.figure
                Accessible.role: Accessible.StaticText
                Accessible.name: screen.mode.shootSuccessCountCaption + " " + text
            }
            PanelText {
                id: countdownCaption
                visible: screen.mode.countdown.running
                text: screen.mode.countdownCaption
                font.bold: false
                color: Theme.text2
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            // The time to the next picture, beside a ring that empties until then.
            Row {
                id: countdownRow
                visible: screen.mode.countdown.running
                spacing: Theme.space8
                Layout.alignment: Qt.AlignRight
                Item {
                    id: ring
                    width: 24
                    height: 24
                    anchors.verticalCenter: parent.verticalCenter
                    property real remaining: screen.mode.countdown.fractionLeft
                    onRemainingChanged: arc.requestPaint()
                    Connections {
                        target: screen.mode.countdown
                        function onRestarted() {
                            empty.stop()
                            ring.remaining = screen.mode.countdown.fractionLeft
                            empty.duration = Math.max(1, screen.mode.countdown.remainingMs)
                            empty.start()
                        }
                    }
                    NumberAnimation { id: empty; target: ring; property: "remaining"; to: 0 }
                    Canvas {
                        id: arc
                        anchors.fill: parent
                        onPaint: {
                            const ctx = getContext("2d")
                            ctx.reset()
                            ctx.lineWidth = Theme.strokeRing
                            ctx.strokeStyle = Theme.track
                            ctx.beginPath()
                            ctx.arc(12, 12, 10, 0, 2 * Math.PI)
                            ctx.stroke()
                            ctx.strokeStyle = Theme.record
                            ctx.beginPath()
                            ctx.arc(12, 12, 10, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * ring.remaining)
                            ctx.stroke()
                        }
                    }
                }
                Text {
                    objectName: "intervalCountdown"
                    text: screen.mode.countdown.label
                    color: Theme.text
                    font.pixelSize: Theme.figure
                    font.bold: true
                    horizontalAlignment: Text.AlignRight
                    width: countdownMetrics.width
                    // As wide as the widest time of this interval, so the plate holds still as it counts.
                    TextMetrics { id: countdownMetrics; font.pixelSize: Theme.figure; font.bold: true; text: screen.mode.countdown.label.replace(/[0-9]/g, "0") }
                    Accessible.role: Accessible.StaticText
                    Accessible.name: screen.mode.countdownCaption + " " + text
                }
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

    PlateButton {
        id: settingButton
        objectName: "settingButton"
        text: screen.mode.settingButtonLabel
        enabled: screen.mode.settingButtonEnabled
        open: intervalTimerSettingGroup.visible
        Accessible.name: screen.mode.intervalTimeCaption + " " + text
        onClicked: screen.mode.onSettingButtonTapped()
    }

    // The series as a movie: once a series has kept pictures, beside the interval button.
    PlateButton {
        id: previewButton
        objectName: "timeLapsePreviewButton"
        text: screen.timeLapse ? screen.timeLapse.previewLabel : ""
        visible: screen.timeLapse !== null && screen.timeLapse.pictureCount > 0
        anchors.bottom: settingButton.bottom
        anchors.right: settingButton.left
        anchors.rightMargin: Theme.space8
        Accessible.name: text + " " + (screen.timeLapse ? screen.timeLapse.pictureCount : 0)
        onClicked: screen.timeLapse.openPlayer()
    }

    // The picker's overlay; it stays until the choice is confirmed, and until then it
    // takes every tap, the root view's buttons' included.
    ModalPanel {
        id: intervalTimerSettingGroup
        objectName: "intervalTimerSettingGroup"
        shown: screen.mode.intervalTimerSetting.settingRootGroupVisible && screen.visible
        accessibleName: screen.mode.intervalTimerSetting.title
        width: Math.min(screen.width - 2 * Theme.space16, Theme.listMaxWidth)
        // Five rows where the window has the height, three in a window lower than 440.
        readonly property int rows: screen.height >= 440 ? 5 : 3
        // Laid out only once it shows: the chosen interval goes between the lines then.
        onOpened: intervalList.positionViewAtIndex(intervalList.currentIndex, Tumbler.Center)

        contentItem: ColumnLayout {
            id: pickerColumn
            spacing: Theme.space12

            Label {
                text: screen.mode.intervalTimerSetting.title
                color: Theme.text
                font.pixelSize: Theme.status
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
                Layout.preferredHeight: intervalTimerSettingGroup.rows * Theme.row
                background: TumblerBand {}
                currentIndex: screen.mode.intervalTimerSetting.selectedIndex
                onCurrentIndexChanged: screen.mode.intervalTimerSetting.selectedIndex = currentIndex
                Accessible.role: Accessible.List
                Accessible.name: screen.mode.intervalTimerSetting.title
                delegate: CustomSpinnerListItemRenderer {
                    required property string modelData
                    required property int index
                    text: modelData
                    current: index === intervalList.currentIndex
                    opacity: current ? 1.0 : Theme.opacityDisabled
                             + (1 - Theme.opacityDisabled) * Math.max(0, 1 - Math.abs(Tumbler.displacement))
                    Accessible.role: Accessible.ListItem
                    Accessible.name: modelData
                }

            }

            PanelButton {
                id: confirmButton
                objectName: "confirmButton"
                primary: true
                text: screen.mode.intervalTimerSetting.confirmLabel
                Layout.alignment: Qt.AlignHCenter
                onClicked: screen.mode.intervalTimerSetting.confirm()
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
            PropertyChanges {
                target: settingButton
                anchors.bottomMargin: Theme.space12
                anchors.rightMargin: Theme.space8
            }
        },
        State {
            name: "landscape"
            when: !screen.portrait
            AnchorChanges {
                target: settingButton
                anchors.right: shootGroup.left
                anchors.bottom: screen.bottom
            }
            PropertyChanges { target: settingButton; anchors.rightMargin: Theme.space12; anchors.bottomMargin: Theme.space8 }
        }
    ]
}
