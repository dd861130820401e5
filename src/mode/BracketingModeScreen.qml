import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Sorvane

// The bracketing mode's screen over the live view, arranged like the normal mode's:
// labels at the upper right, the "BKT" button first in the picker row, the start/stop
// shutter between the zoom buttons. While a series runs every part but the shutter is
// disabled and the bracketed value's label is drawn big. Outside "Program Auto" a panel
// in the middle offers to switch the camera to it.
Item {
    id: screen

    required property BracketingMode mode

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
        property real labelScale: 1
        color: "#ffffff"
        font.pixelSize: 18 * labelScale
        font.bold: true
        padding: 4 * labelScale
        leftPadding: 8 * labelScale
        rightPadding: 8 * labelScale
        background: Rectangle { color: "#d9000000"; radius: 4 }
        Layout.alignment: Qt.AlignRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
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
            text: screen.mode.modeLabel
            Layout.row: screen.labelRow("modeLabel")
            Layout.column: screen.labelColumn("modeLabel")
            Layout.alignment: Qt.AlignRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ValueLabel {
            text: screen.mode.currentExposureModeLabel
            visible: screen.mode.exposureModeLabelVisible && text !== ""
            Layout.row: screen.labelRow("currentExposureModeLabel")
            Layout.column: screen.labelColumn("currentExposureModeLabel")
        }
        ValueLabel {
            text: screen.mode.currentExposureCompensationLabel
            labelScale: screen.mode.evLabelScale
            visible: screen.mode.evLabelVisible && text !== ""
            Layout.row: screen.labelRow("currentExposureCompensationLabel")
            Layout.column: screen.labelColumn("currentExposureCompensationLabel")
        }
        ValueLabel {
            text: screen.mode.currentISOLabel
            labelScale: screen.mode.isoLabelScale
            visible: screen.mode.isoLabelVisible && text !== ""
            Layout.row: screen.labelRow("currentISOLabel")
            Layout.column: screen.labelColumn("currentISOLabel")
        }
    }

    // Shown exactly while the camera is not in "Program Auto"; takes no room otherwise.
    Rectangle {
        id: exposureModeMessage
        objectName: "exposureModeMessage"
        visible: screen.mode.exposureModeMessageVisible
        // In the middle, but below the labels and above the picker row, which in a
        // landscape window leave it little height.
        x: screen.portrait ? (screen.width - width) / 2
                           : Math.max(shootGroup.modeButtonReserve, (shootGroup.x - width) / 2)
        y: Math.max(upperRightLabelGroup.y + upperRightLabelGroup.height + 8,
                    Math.min((screen.height - height) / 2, pickerGroup.y - height - 8))
        // In landscape it keeps clear of the shutter column at the right edge.
        width: Math.min(screen.width - (screen.portrait ? 32 : 240), messageColumn.implicitWidth + 32)
        // Tighter in a landscape window, where the height between labels and pickers is short.
        height: visible ? messageColumn.implicitHeight + (screen.portrait ? 32 : 16) : 0
        radius: 8
        color: "#e6111111"
        border.color: "#33b5e5"
        border.width: 2

        // A tap on the panel beside its button reaches nothing beneath it.
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

        ColumnLayout {
            id: messageColumn
            anchors.centerIn: parent
            width: parent.width - 32
            spacing: screen.portrait ? 12 : 6

            Label {
                text: Messages.wrapped(screen.mode.exposureModeMessageText)
                color: "#ffffff"
                font.pixelSize: 18
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Layout.preferredWidth: implicitWidth
                Accessible.role: Accessible.StaticText
                Accessible.name: screen.mode.exposureModeMessageText
            }
            AbstractButton {
                id: setProgramAutoButton
                objectName: "setProgramAutoButton"
                text: screen.mode.setProgramAutoLabel
                implicitWidth: buttonText.implicitWidth
                implicitHeight: 48
                focusPolicy: Qt.NoFocus
                Layout.alignment: Qt.AlignHCenter
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: screen.mode.onSetProgramAutoTapped()
                background: Rectangle {
                    radius: 8
                    color: setProgramAutoButton.down ? "#33b5e5" : "#cc000000"
                    border.color: "#33b5e5"
                    border.width: 2
                }
                contentItem: Text {
                    id: buttonText
                    text: setProgramAutoButton.text
                    color: "#ffffff"
                    font.pixelSize: 18
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    leftPadding: 16
                    rightPadding: 16
                }
            }
        }
    }

    ShootGroup {
        id: shootGroup
        portrait: screen.portrait

        ZoomButtonSkin {
            zoomButton: screen.mode.zoomPlusButton
            enabled: screen.mode.partsEnabled
            opacity: enabled ? 1.0 : 0.3
        }
        AutoBracketingButtonSkin { shootButton: screen.mode.shootButton }
        ZoomButtonSkin {
            zoomButton: screen.mode.zoomMinusButton
            enabled: screen.mode.partsEnabled
            opacity: enabled ? 1.0 : 0.3
        }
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
        enabled: screen.mode.partsEnabled

        component Picker: PickerSkin {
            popupFrame: screen
            popupTop: screen.popupTop
            popupLeft: screen.popupLeft
            popupRight: screen.popupRight
        }
        Picker { picker: screen.mode.bracketingTypeButton }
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
        enabled: screen.mode.partsEnabled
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
