import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Sorvane

// The normal mode's screen over the live view. Portrait: labels stacked at the upper
// right, pickers in a row above the shutter row. Landscape: labels in a row along the
// top, shutter and zoom in a column at the right edge, pickers in a column beside it.
Item {
    id: screen

    required property NormalMode mode

    readonly property bool portrait: mode.viewState === "portrait"

    function labelRow(name) { return portrait ? mode.upperRightLabelOrder.indexOf(name) : 0 }
    function labelColumn(name) { return portrait ? 0 : mode.upperRightLabelOrder.indexOf(name) }

    onWidthChanged: mode.resize(width, height)
    onHeightChanged: mode.resize(width, height)
    Component.onCompleted: mode.resize(width, height)

    component ValueLabel: Label {
        color: "#ffffff"
        font.pixelSize: 18
        font.bold: true
        padding: 4
        leftPadding: 8
        rightPadding: 8
        background: Rectangle { color: "#99000000"; radius: 4 }
        Layout.alignment: Qt.AlignRight
    }

    GridLayout {
        id: upperRightLabelGroup
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        rowSpacing: 4
        columnSpacing: 6

        ModeLabel {
            text: screen.mode.modeName
            Layout.row: screen.labelRow("modeLabel")
            Layout.column: screen.labelColumn("modeLabel")
            Layout.alignment: Qt.AlignRight
        }
        ValueLabel {
            text: screen.mode.currentExposureModeLabel
            visible: screen.mode.exposureModeLabelVisible && text !== ""
            Layout.row: screen.labelRow("currentExposureModeLabel")
            Layout.column: screen.labelColumn("currentExposureModeLabel")
        }
        ValueLabel {
            text: screen.mode.currentExposureCompensationLabel
            visible: screen.mode.evLabelVisible && text !== ""
            Layout.row: screen.labelRow("currentExposureCompensationLabel")
            Layout.column: screen.labelColumn("currentExposureCompensationLabel")
        }
        ValueLabel {
            text: screen.mode.currentISOLabel
            visible: screen.mode.isoLabelVisible && text !== ""
            Layout.row: screen.labelRow("currentISOLabel")
            Layout.column: screen.labelColumn("currentISOLabel")
        }
    }

    GridLayout {
        id: shootGroup
        rowSpacing: 14
        columnSpacing: 20

        ZoomButtonSkin {
            zoomButton: screen.mode.zoomOutButton
            Layout.row: screen.portrait ? 0 : 2
            Layout.column: 0
            Layout.alignment: Qt.AlignCenter
        }
        ShootButtonSkin {
            shootButton: screen.mode.shootButton
            Layout.row: screen.portrait ? 0 : 1
            Layout.column: screen.portrait ? 1 : 0
            Layout.alignment: Qt.AlignCenter
        }
        ZoomButtonSkin {
            zoomButton: screen.mode.zoomInButton
            Layout.row: 0
            Layout.column: screen.portrait ? 2 : 0
            Layout.alignment: Qt.AlignCenter
        }
    }

    GridLayout {
        id: pickerGroup
        flow: screen.portrait ? GridLayout.LeftToRight : GridLayout.TopToBottom
        rows: screen.portrait ? 1 : -1
        columns: screen.portrait ? -1 : 1
        rowSpacing: 8
        columnSpacing: 6

        PickerSkin { picker: screen.mode.exposureModeButton }
        Repeater {
            model: screen.mode.programAutoGroupPortrait
            delegate: PickerSkin { required property var modelData; picker: modelData }
        }
        Repeater {
            model: screen.mode.programAutoGroupLandscape
            delegate: PickerSkin { required property var modelData; picker: modelData }
        }
        Item { Layout.fillWidth: screen.portrait; Layout.fillHeight: !screen.portrait }
        AbstractButton {
            id: displayPartsButton
            implicitWidth: Math.max(60, displayCaption.implicitWidth)
            implicitHeight: 56
            focusPolicy: Qt.NoFocus
            onClicked: screen.mode.onDisplayPartsButtonTapped()
            background: Rectangle {
                radius: 8
                color: displayPartsButton.down ? "#33b5e5" : "#cc000000"
                border.color: screen.mode.hideParts ? "#33b5e5" : "#e6ffffff"
                border.width: 2
            }
            contentItem: Text {
                id: displayCaption
                text: screen.mode.displayPartsLabel
                color: "#ffffff"
                font.pixelSize: 18
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                leftPadding: 12
                rightPadding: 12
            }
        }
    }

    states: [
        State {
            name: "portrait"
            when: screen.portrait
            AnchorChanges {
                target: shootGroup
                anchors.bottom: screen.bottom
                anchors.horizontalCenter: screen.horizontalCenter
            }
            PropertyChanges { target: shootGroup; anchors.bottomMargin: 16 }
            AnchorChanges {
                target: pickerGroup
                anchors.bottom: shootGroup.top
                anchors.left: screen.left
                anchors.right: screen.right
            }
            PropertyChanges {
                target: pickerGroup
                anchors.bottomMargin: 16
                anchors.leftMargin: 8
                anchors.rightMargin: 8
            }
        },
        State {
            name: "landscape"
            when: !screen.portrait
            AnchorChanges {
                target: shootGroup
                anchors.right: screen.right
                anchors.verticalCenter: screen.verticalCenter
            }
            PropertyChanges { target: shootGroup; anchors.rightMargin: 16 }
            AnchorChanges {
                target: pickerGroup
                anchors.right: shootGroup.left
                anchors.top: upperRightLabelGroup.bottom
                anchors.bottom: screen.bottom
            }
            PropertyChanges {
                target: pickerGroup
                anchors.rightMargin: 16
                anchors.topMargin: 8
                anchors.bottomMargin: 8
            }
        }
    ]
}
