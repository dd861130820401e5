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
    readonly property bool labelsStacked: portrait || shootGroup.x - Theme.space12 - Theme.statusZoneLeft < 520
    function labelRow(name) { return labelsStacked ? mode.upperRightLabelOrder.indexOf(name) : 0 }
    function labelColumn(name) { return labelsStacked ? 0 : mode.upperRightLabelOrder.indexOf(name) }

    onWidthChanged: mode.resize(width, height)
    onHeightChanged: mode.resize(width, height)
    Component.onCompleted: mode.resize(width, height)

    // Where the status zone ends: the banner comes beneath it.
    readonly property real statusBottom: upperRightLabelGroup.y + upperRightLabelGroup.height
    // Stacked, each label has the zone's whole width (in landscape up to the shutter
    // column); in one row, a third of it.
    readonly property real labelRoom: portrait ? width - Theme.statusZoneLeft - Theme.space8
                                               : labelsStacked ? shootGroup.x - Theme.space12 - Theme.statusZoneLeft
                                                               : (width - Theme.statusZoneLeft) / 3

    GridLayout {
        id: upperRightLabelGroup
        anchors.top: parent.top
        anchors.topMargin: Theme.space8
        anchors.right: screen.portrait ? parent.right : shootGroup.left
        anchors.rightMargin: screen.portrait ? Theme.space8 : Theme.space12
        rowSpacing: Theme.space4
        columnSpacing: Theme.space4

        ModeLabel {
            text: screen.mode.modeName
            Layout.row: screen.labelRow("modeLabel")
            Layout.column: screen.labelColumn("modeLabel")
            Layout.alignment: Qt.AlignRight
        }
        ValueLabel {
            maximumWidth: screen.labelRoom
            Layout.alignment: Qt.AlignRight
            text: screen.mode.currentExposureModeLabel
            visible: screen.mode.exposureModeLabelVisible && text !== ""
            Layout.row: screen.labelRow("currentExposureModeLabel")
            Layout.column: screen.labelColumn("currentExposureModeLabel")
        }
        ValueLabel {
            widest: "EV=+5.0"
            maximumWidth: screen.labelRoom
            Layout.alignment: Qt.AlignRight
            text: screen.mode.currentExposureCompensationLabel
            visible: screen.mode.evLabelVisible && text !== ""
            Layout.row: screen.labelRow("currentExposureCompensationLabel")
            Layout.column: screen.labelColumn("currentExposureCompensationLabel")
        }
        ValueLabel {
            widest: "ISO=102400"
            maximumWidth: screen.labelRoom
            Layout.alignment: Qt.AlignRight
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
    readonly property real popupTop: upperRightLabelGroup.y + upperRightLabelGroup.height + Theme.space8
    readonly property real popupRight: portrait ? Infinity : shootGroup.x - Theme.space8
    readonly property real popupLeft: portrait ? 0 : shootGroup.modeButtonReserve
    // The action row: from the left (portrait) or ending at the display button (landscape),
    // wrapping upward when full.
    Flow {
        id: pickerGroup
        width: Math.min(implicitRowWidth, screen.portrait
                        ? screen.width - 2 * Theme.space8 - Theme.space12 - displayPartsButton.width
                        : displayPartsButton.x - Theme.space8 - shootGroup.modeButtonReserve)
        property real implicitRowWidth: {
            let w = 0
            for (let i = 0; i < children.length; ++i) {
                if (children[i].visible && children[i].width > 0)
                    w += children[i].width + spacing
            }
            return Math.max(0, w - spacing)
        }
        spacing: Theme.space8
        flow: Flow.LeftToRight

        component Picker: PickerSkin {
            popupFrame: screen
            popupTop: screen.popupTop
            popupAvoid: upperRightLabelGroup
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
            PropertyChanges { target: pickerGroup; anchors.bottomMargin: Theme.space12; anchors.leftMargin: Theme.space8 }
            AnchorChanges {
                target: displayPartsButton
                anchors.right: screen.right
                anchors.bottom: shootGroup.top
            }
            PropertyChanges {
                target: displayPartsButton
                anchors.rightMargin: Theme.space8
                anchors.bottomMargin: Theme.space12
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
                anchors.rightMargin: Theme.space12
                anchors.bottomMargin: Theme.space8
            }
            AnchorChanges {
                target: pickerGroup
                anchors.right: displayPartsButton.left
                anchors.bottom: screen.bottom
            }
            PropertyChanges { target: pickerGroup; anchors.rightMargin: Theme.space8; anchors.bottomMargin: Theme.space8 }
        }
    ]
}
