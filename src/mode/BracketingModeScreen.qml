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
    readonly property bool labelsStacked: portrait || shootGroup.x - Theme.space12 - Theme.statusZoneLeft < 520
    function labelRow(name) { return labelsStacked ? mode.upperRightLabelOrder.indexOf(name) : 0 }
    function labelColumn(name) { return labelsStacked ? 0 : mode.upperRightLabelOrder.indexOf(name) }

    onWidthChanged: mode.resize(width, height)
    onHeightChanged: mode.resize(width, height)
    Component.onCompleted: mode.resize(width, height)

    // Where the root view's banner or value strip ends, when one shows: the message
    // stays beneath it.
    property real middleBandTop: 0
    // Where the root view's banner would end with no value strip above it; 0 while none shows.
    property real bannerBottom: 0
    readonly property real labelsBottom: upperRightLabelGroup.y + upperRightLabelGroup.height
    // The message's heights with its text and with its button alone, whether or not it shows,
    // so that what gives way never depends on the message itself.
    readonly property real messagePadding: portrait ? 2 * Theme.space16 : Theme.space16
    readonly property real messageCompactHeight: setProgramAutoButton.implicitHeight + messagePadding
    readonly property real messageFullHeight: messageCompactHeight + messageText.implicitHeight + messageColumn.spacing
    // Between the banner (or the labels) and the picker row, the value strip given way.
    readonly property real messageRoom: pickerGroup.y - Theme.space8 - Math.max(bannerBottom, labelsBottom) - Theme.space8
    // Under the banner, where the whole message does not fit, its button stays and the text
    // gives way (the button says what it does); where not even that fits, the message waits
    // for the banner to go: the banner's button is the one that can help then.
    readonly property bool messageCompact: bannerBottom > 0 && messageFullHeight > messageRoom
    readonly property bool messageWaits: bannerBottom > 0 && messageCompactHeight > messageRoom
    // The message does not fit between the root view's value strip (one list-size plate
    // under the labels, or above the banner) and the picker row: the strip gives it its
    // room meanwhile.
    readonly property bool middleBandMessage: exposureModeMessage.visible
            && exposureModeMessage.height > messageRoom - Theme.plateList - Theme.space8
    // Where the status zone ends: the banner comes beneath it.
    readonly property real statusBottom: stepPlate.visible ? stepPlate.y + stepPlate.height
                                                           : upperRightLabelGroup.y + upperRightLabelGroup.height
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
            text: screen.mode.modeLabel
            Layout.row: screen.labelRow("modeLabel")
            Layout.column: screen.labelColumn("modeLabel")
            Layout.alignment: Qt.AlignRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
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
            labelScale: screen.mode.evLabelScale
            visible: screen.mode.evLabelVisible && text !== ""
            Layout.row: screen.labelRow("currentExposureCompensationLabel")
            Layout.column: screen.labelColumn("currentExposureCompensationLabel")
        }
        ValueLabel {
            widest: "ISO=102400"
            maximumWidth: screen.labelRoom
            Layout.alignment: Qt.AlignRight
            text: screen.mode.currentISOLabel
            labelScale: screen.mode.isoLabelScale
            visible: screen.mode.isoLabelVisible && text !== ""
            Layout.row: screen.labelRow("currentISOLabel")
            Layout.column: screen.labelColumn("currentISOLabel")
        }
    }

    // Where a running series stands: "2 / 5", under the labels.
    Plate {
        id: stepPlate
        objectName: "bracketingStep"
        visible: screen.mode.stepLabel !== ""
        anchors.top: upperRightLabelGroup.bottom
        anchors.topMargin: Theme.space4
        anchors.right: upperRightLabelGroup.right
        width: stepRow.implicitWidth + 2 * Theme.space12
        height: Theme.plateFigure
        Accessible.role: Accessible.StaticText
        Accessible.name: screen.mode.stepCaption + " " + screen.mode.stepLabel
        Row {
            id: stepRow
            anchors.centerIn: parent
            spacing: Theme.space8
            Rectangle {
                width: 8
                height: 8
                radius: 4
                color: Theme.record
                anchors.verticalCenter: parent.verticalCenter
                SequentialAnimation on opacity {
                    running: stepPlate.visible
                    loops: Animation.Infinite
                    NumberAnimation { to: 0.4; duration: Theme.pulse / 2; easing.type: Easing.InOutSine }
                    NumberAnimation { to: 1; duration: Theme.pulse / 2; easing.type: Easing.InOutSine }
                }
            }
            Text {
                text: screen.mode.stepLabel
                color: Theme.text
                font.pixelSize: Theme.figure
                font.bold: true
                width: stepMetrics.width
                horizontalAlignment: Text.AlignRight
                TextMetrics { id: stepMetrics; font.pixelSize: Theme.figure; font.bold: true; text: "00 / 00" }
            }
        }
    }

    // Shown exactly while the camera is not in "Program Auto"; takes no room otherwise.
    Panel {
        id: exposureModeMessage
        objectName: "exposureModeMessage"
        visible: screen.mode.exposureModeMessageVisible && !screen.messageWaits
        // In the middle, but below the labels and above the picker row, which in a
        // landscape window leave it little height.
        x: screen.portrait ? (screen.width - width) / 2
                           : Math.max(shootGroup.modeButtonReserve, (shootGroup.x - width) / 2)
        y: Math.max(Math.max(screen.middleBandTop, upperRightLabelGroup.y + upperRightLabelGroup.height)
                    + Theme.space8,
                    Math.min((screen.height - height) / 2, pickerGroup.y - height - Theme.space8))
        // In landscape it keeps clear of the shutter column at the right edge.
        width: Math.min(screen.portrait ? screen.width - 2 * Theme.space16
                                        : shootGroup.x - Theme.space12 - shootGroup.modeButtonReserve,
                        messageColumn.implicitWidth + 2 * Theme.space16)
        // Tighter in a landscape window, where the height between labels and pickers is short.
        height: visible ? (screen.messageCompact ? screen.messageCompactHeight : screen.messageFullHeight) : 0

        // A tap on the panel beside its button reaches nothing beneath it.
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

        ColumnLayout {
            id: messageColumn
            anchors.centerIn: parent
            width: parent.width - 2 * Theme.space16
            spacing: screen.portrait ? Theme.space12 : Theme.space8

            Label {
                id: messageText
                visible: !screen.messageCompact
                text: Messages.wrapped(screen.mode.exposureModeMessageText)
                color: Theme.text
                font.pixelSize: Theme.body
                lineHeightMode: Text.FixedHeight
                lineHeight: Theme.lineHeightFor(font.pixelSize)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Layout.preferredWidth: implicitWidth
                Accessible.role: Accessible.StaticText
                Accessible.name: screen.mode.exposureModeMessageText
            }
            PanelButton {
                id: setProgramAutoButton
                objectName: "setProgramAutoButton"
                primary: true
                text: screen.mode.setProgramAutoLabel
                Accessible.description: screen.messageCompact ? screen.mode.exposureModeMessageText : ""
                Layout.alignment: Qt.AlignHCenter
                onClicked: screen.mode.onSetProgramAutoTapped()
            }
        }
    }

    ShootGroup {
        id: shootGroup
        portrait: screen.portrait

        ZoomButtonSkin {
            zoomButton: screen.mode.zoomPlusButton
            enabled: screen.mode.partsEnabled
        }
        AutoBracketingButtonSkin { shootButton: screen.mode.shootButton }
        ZoomButtonSkin {
            zoomButton: screen.mode.zoomMinusButton
            enabled: screen.mode.partsEnabled
        }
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
        enabled: screen.mode.partsEnabled

        component Picker: PickerSkin {
            popupFrame: screen
            popupTop: screen.popupTop
            popupAvoid: upperRightLabelGroup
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
