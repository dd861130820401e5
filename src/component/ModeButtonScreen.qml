import QtQuick
import QtQuick.Controls
import Sorvane

// The mode selector's button and its callout, which opens above the button, centred
// on it, with the list of modes. The mode showing is marked, not selected: the list
// keeps no selection, so the same row can be chosen again.
Item {
    id: root

    required property ModeButton button
    // The mode showing now (a row's value).
    property string currentMode: ""

    implicitWidth: face.implicitWidth
    implicitHeight: face.implicitHeight

    PlateButton {
        id: face
        anchors.fill: parent
        text: root.button.label
        enabled: root.button.enabled
        open: root.button.calloutOpen
        implicitWidth: Theme.modeButtonWidth
        leftPadding: Theme.space4
        rightPadding: Theme.space4
        Accessible.role: Accessible.ButtonMenu
        onClicked: root.button.open()
    }

    Connections {
        target: root.button
        function onCalloutOpenChanged() {
            if (root.button.calloutOpen)
                callout.open()
            else
                callout.close()
        }
    }

    Popup {
        id: callout
        PopupName { popup: callout; accessibleName: Messages.text("ACCESSIBLE_MODE_LIST") }

        property int rows: 3

        width: Math.max(Theme.listMinWidth, Math.min(root.button.listWidth + Theme.glyph, Theme.listMaxWidth))
        // Whole rows only: 3, 5 or 7, never one or a cut row.
        height: rows * Theme.row + topPadding + bottomPadding
        x: Math.max(-root.mapToItem(null, 0, 0).x + Theme.space8, (root.width - width) / 2)
        y: -height - Theme.space8
        margins: Theme.space8
        padding: Theme.space4
        // Modal without dimming: the tap that closes the list presses nothing beneath it.
        modal: true
        dim: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onAboutToShow: {
            const room = root.mapToItem(null, 0, 0).y - Theme.space8 * 2 - topPadding - bottomPadding
            const window = root.Window.window
            const expanded = window !== null && Math.min(window.width, window.height) >= 720
            // Every mode where they all fit (so the modes are seen at a glance), else 3, 5 or 7.
            const fit = Math.floor(room / Theme.row)
            rows = fit >= list.count ? list.count : Math.max(1, Theme.listRows(list.count, room, expanded))
            let marked = 0
            for (let i = 0; i < root.button.list.length; ++i) {
                if (root.button.list[i].value === root.currentMode)
                    marked = i
            }
            list.positionViewAtIndex(marked, ListView.Center)
        }
        onClosed: root.button.close()

        background: Panel {}

        contentItem: Item {
            ListView {
                id: list
                objectName: "modeList"
                anchors.fill: parent
                clip: true
                model: root.button.list
                boundsBehavior: Flickable.StopAtBounds
                snapMode: ListView.SnapToItem
                Accessible.role: Accessible.List
                Accessible.name: Messages.text("ACCESSIBLE_MODE_LIST")
                delegate: ListRow {
                    required property var modelData
                    required property int index
                    width: ListView.view.width
                    text: modelData.label
                    marked: modelData.value === root.currentMode
                    Accessible.description: marked ? Messages.text("ACCESSIBLE_MODE_SHOWING") : ""
                    onClicked: root.button.chooseEntry(index)
                }
            }
            ListCue { list: list }
        }
    }
}
