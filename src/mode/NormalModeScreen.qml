import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Sorvane

// The normal mode's screen over the live view. Portrait: labels stacked at the upper
// right, pickers in a row above the shutter row. Landscape: labels in a row along the
// top, shutter and zoom in a column at the right edge, pickers in a row along the bottom
// beside it, so their lists have the height of the screen to open into.
Item {
    id: screen

    required property NormalMode mode

    readonly property bool portrait: mode.viewState === "portrait"

    // In landscape the labels run along the top, left of the shutter column; where that
    // is too narrow for one row they stack as in portrait.
    readonly property bool labelsStacked: portrait || shootGroup.x - 8 - 76 < 520
    function labelRow(name) { return labelsStacked ? mode.upperRightLabelOrder.indexOf(name) : 0 }
    function labelColumn(name) { return labelsStacked ? 0 : mode.upperRightLabelOrder.indexOf(name) }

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
        background: Rectangle { color: "#d9000000"; radius: 4 }
        Layout.alignment: Qt.AlignRight
        // A camera text, even cut, can be wider than the screen: the end gives way.
        elide: Text.ElideRight
        Layout.maximumWidth: screen.portrait ? screen.width - 96 : screen.width / 3 - 16
    }

    GridLayout {
        id: upperRightLabelGroup
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.right: screen.portrait ? parent.right : shootGroup.left
        anchors.rightMargin: 8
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

    // Zoom in, shutter, zoom out.
    ShootGroup {
        id: shootGroup
        portrait: screen.portrait

        ZoomButtonSkin { zoomButton: screen.mode.zoomInButton }
        ShootButtonSkin { shootButton: screen.mode.shootButton }
        ZoomButtonSkin { zoomButton: screen.mode.zoomOutButton }
    }

    // Lists open over the picture only: below the labels, and left of the shutter column.
    readonly property real popupTop: upperRightLabelGroup.y + upperRightLabelGroup.height + 8
    readonly property real popupRight: portrait ? Infinity : displayPartsButton.x - 4
    // Clear of the left column (rotate, grid, exposure aids) in portrait too.
    readonly property real popupLeft: portrait ? 4 + 64 + 4 : shootGroup.modeButtonReserve
    Grid {
        id: pickerGroup
        columns: 4
        spacing: 6

        component Picker: PickerSkin {
            popupFrame: screen
            popupTop: screen.popupTop
            popupLeft: screen.popupLeft
            popupRight: screen.popupRight
        }
        Picker { picker: screen.mode.exposureModeButton }
        Repeater {
            model: screen.mode.programAutoGroupPortrait
            delegate: Picker { required property var modelData; picker: modelData }
        }
        Repeater {
            model: screen.mode.programAutoGroupLandscape
            delegate: Picker { required property var modelData; picker: modelData }
        }
    }

    DisplayPartsButton {
        id: displayPartsButton
        text: screen.mode.displayPartsLabel
        partsHidden: screen.mode.hideParts
        onClicked: screen.mode.onDisplayPartsButtonTapped()
    }

    states: [
        State {
            name: "portrait"
            when: screen.portrait
            AnchorChanges {
                target: pickerGroup
                anchors.bottom: shootGroup.top
                anchors.left: screen.left
            }
            PropertyChanges { target: pickerGroup; anchors.bottomMargin: 16; anchors.leftMargin: 8 }
            AnchorChanges {
                target: displayPartsButton
                anchors.right: screen.right
                anchors.bottom: shootGroup.top
            }
            PropertyChanges {
                target: displayPartsButton
                anchors.rightMargin: 8
                anchors.bottomMargin: 16
            }
        },
        State {
            name: "landscape"
            when: !screen.portrait
            AnchorChanges {
                target: displayPartsButton
                anchors.right: shootGroup.left
                anchors.bottom: screen.bottom
            }
            PropertyChanges {
                target: displayPartsButton
                anchors.rightMargin: 16
                anchors.bottomMargin: 8
            }
            AnchorChanges {
                target: pickerGroup
                anchors.right: displayPartsButton.left
                anchors.bottom: screen.bottom
            }
            PropertyChanges { target: pickerGroup; anchors.rightMargin: 6; anchors.bottomMargin: 8 }
        }
    ]
}
