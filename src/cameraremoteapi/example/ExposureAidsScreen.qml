import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Sorvane

// The exposure aids' switch and histogram over the live view. The button (left column,
// under the grid button) opens a small list of three toggles: histogram, clipping
// warning, focus peaking. Clipping and peaking are drawn into the picture itself; the
// histogram sits on a plate at the bottom left of the middle band.
Item {
    id: aids

    required property LiveView liveView
    // The switch shows with the root view's other parts (the display button hides them).
    property bool controlShown: true
    readonly property bool portrait: height >= width
    readonly property bool allowed: liveView !== null && liveView.exposureAidsAllowed
    // Where the left column's next slot is (under the grid button), from the root view.
    property point columnSlot: Qt.point(4 + (64 - Theme.button) / 2, 4 + 64 + 4 + 64 + 4)
    // The foot of the switch, for what lies under the left column; 0 when hidden.
    readonly property real switchBottom: aidsButton.visible ? aidsButton.y + aidsButton.height : 0

    T.Button {
        id: aidsButton
        objectName: "exposureAidsButton"
        // The left column, under the grid button: a 48 plate centred in it, so that a
        // list too wide to start right of the column still passes it. In landscape a
        // mode's own button may take the slot under the grid (bracketing's does): one
        // further down, above the Mode button.
        x: aids.columnSlot.x
        y: aids.portrait ? aids.columnSlot.y : aids.columnSlot.y + Theme.button + Theme.space8
        implicitWidth: Theme.button
        implicitHeight: Theme.button
        // A window whose short side is under 360 has no room for it: in portrait the
        // picker lists then open across the left column, in landscape the Mode button
        // takes the slot. The aids chosen stay on.
        visible: aids.controlShown && aids.allowed && aids.liveView.exposureAidsSwitchShown
                 && Math.min(aids.width, aids.height) >= 360
        focusPolicy: Qt.NoFocus
        checked: menu.opened
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: Messages.text("ACCESSIBLE_EXPOSURE_AIDS")
        Accessible.description: [aids.liveView && aids.liveView.histogramOn ? Messages.text("HISTOGRAM") : "",
                                 aids.liveView && aids.liveView.clippingOn ? Messages.text("CLIPPING_WARNING") : "",
                                 aids.liveView && aids.liveView.peakingOn ? Messages.text("FOCUS_PEAKING") : ""]
                                .filter(t => t !== "").join(", ")
        onClicked: menu.opened ? menu.close() : menu.open()

        readonly property bool anyOn: aids.liveView !== null
                                      && (aids.liveView.histogramOn || aids.liveView.clippingOn
                                          || aids.liveView.peakingOn)
        background: Rectangle {
            radius: Theme.radiusButton
            color: aidsButton.down ? Theme.accent : Theme.plate
            border.color: aidsButton.anyOn || aidsButton.checked ? Theme.accent : Theme.plateEdge
            border.width: aidsButton.anyOn || aidsButton.checked ? Theme.strokeOutline : Theme.strokeEdge
        }
        // A small histogram: four bars on a base line.
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -1
                spacing: 2
                Repeater {
                    model: [8, 16, 22, 12, 6]
                    delegate: Rectangle {
                        required property int modelData
                        anchors.bottom: parent.bottom
                        width: 4
                        height: modelData
                        color: aidsButton.anyOn ? Theme.accent : Theme.text
                    }
                }
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: 11
                width: 28
                height: 2
                color: aidsButton.anyOn ? Theme.accent : Theme.text
            }
        }
    }

    Popup {
        id: menu
        objectName: "exposureAidsMenu"
        PopupName { popup: menu; accessibleName: Messages.text("ACCESSIBLE_EXPOSURE_AIDS") }
        parent: aidsButton
        x: aidsButton.width + Theme.space8
        y: 0
        padding: Theme.space4
        modal: true
        dim: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle {
            color: Theme.panel
            border.color: Theme.panelEdge
            border.width: Theme.strokeEdge
            radius: Theme.radiusPanel
        }

        contentItem: Column {
            id: rows
            // Rows as wide as the widest label, its padding, a gap and the box.
            readonly property real rowWidth: Math.ceil(Math.max(histogramText.advanceWidth,
                                                                clippingText.advanceWidth,
                                                                peakingText.advanceWidth))
                                             + 16 + Theme.space12 + 20 + 16
            TextMetrics { id: histogramText; font.pixelSize: Theme.list; text: Messages.text("HISTOGRAM") }
            TextMetrics { id: clippingText; font.pixelSize: Theme.list; text: Messages.text("CLIPPING_WARNING") }
            TextMetrics { id: peakingText; font.pixelSize: Theme.list; text: Messages.text("FOCUS_PEAKING") }
            Accessible.role: Accessible.List
            Accessible.name: Messages.text("ACCESSIBLE_EXPOSURE_AIDS")
            Repeater {
                model: [
                    { key: "HISTOGRAM", on: aids.liveView !== null && aids.liveView.histogramOn,
                      toggle: () => aids.liveView.showOrHideHistogram() },
                    { key: "CLIPPING_WARNING", on: aids.liveView !== null && aids.liveView.clippingOn,
                      toggle: () => aids.liveView.showOrHideClipping() },
                    { key: "FOCUS_PEAKING", on: aids.liveView !== null && aids.liveView.peakingOn,
                      toggle: () => aids.liveView.showOrHidePeaking() }
                ]
                delegate: T.CheckDelegate {
                    id: row
                    required property var modelData
                    objectName: "exposureAid_" + modelData.key
                    width: rows.rowWidth
                    implicitHeight: Theme.row
                    text: Messages.text(modelData.key)
                    checked: modelData.on
                    focusPolicy: Qt.NoFocus
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: text
                    Accessible.checkable: true
                    Accessible.checked: modelData.on
                    onClicked: modelData.toggle()
                    background: Rectangle {
                        radius: Theme.radiusButton
                        color: row.down ? Theme.raised : "transparent"
                    }
                    contentItem: Item {
                        Text {
                            id: label
                            anchors.left: parent.left
                            anchors.leftMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.text
                            color: Theme.text
                            font.pixelSize: Theme.list
                        }
                        // A box, filled and ticked while the aid is on.
                        Rectangle {
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            radius: 4
                            color: row.modelData.on ? Theme.accent : "transparent"
                            border.color: row.modelData.on ? Theme.accent : Theme.text2
                            border.width: Theme.strokeOutline
                            Text {
                                anchors.centerIn: parent
                                visible: row.modelData.on
                                text: "\u2713"
                                color: Theme.textOnAccent
                                font.pixelSize: 16
                                font.bold: true
                            }
                        }
                    }
                }
            }
        }
    }

    // Bottom left of the middle band: above the action row (52 high, 16 above the
    // shutter row's 114 in portrait), right of the left column in landscape.
    Rectangle {
        id: histogramPlate
        objectName: "histogramPlate"
        x: aids.portrait ? Theme.space8 : 4 + 64 + Theme.space8
        y: aids.portrait ? aids.height - 114 - 16 - 52 - Theme.space12 - height
                         : aids.height - Theme.space8 - Theme.button - Theme.space12 - height
        width: 128
        height: 72
        radius: Theme.radiusPlate
        color: Theme.plate
        border.color: Theme.plateEdge
        border.width: Theme.strokeEdge
        visible: aids.allowed && aids.liveView.histogramOn && histogram.counted
        Accessible.role: Accessible.Chart
        Accessible.name: Messages.text("HISTOGRAM")
        Accessible.description: [histogram.shadowsClipped ? Messages.text("SHADOWS_CLIPPED") : "",
                                 histogram.highlightsClipped ? Messages.text("HIGHLIGHTS_CLIPPED") : ""]
                                .filter(t => t !== "").join(", ")

        LiveViewHistogram {
            id: histogram
            objectName: "liveViewHistogram"
            anchors.fill: parent
            anchors.margins: Theme.space4
            liveView: aids.liveView
            color: "#CCFFFFFF"
        }
        // A tick at each clipped end.
        Rectangle {
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 3
            radius: 1
            color: Theme.warning
            visible: histogram.shadowsClipped
        }
        Rectangle {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 3
            radius: 1
            color: Theme.warning
            visible: histogram.highlightsClipped
        }
    }
}
