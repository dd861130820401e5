import QtQuick
import QtQuick.Controls
import Sorvane

// Face of a setting picker: a caption button that opens a pop-up above itself, centred
// on it, with a single-choice list. The controller decides when it opens and closes;
// any controller with the pickers' face members will do (the bracketing-type button).
PlateButton {
    id: control
    required property QtObject picker
    // Where the list stays, in the coordinates of `popupFrame` (the window when null):
    // below `popupTop` (the mode's labels) where it would lie under `popupAvoid` (the label
    // group), between `popupLeft` and `popupRight` (the mode button, the shutter column).
    property Item popupFrame: null
    property real popupTop: 0
    property Item popupAvoid: null
    property real popupLeft: 0
    property real popupRight: Infinity
    visible: picker.visible
    text: picker.caption
    open: picker.popupOpen
    Accessible.role: Accessible.ButtonMenu
    onClicked: picker.onButtonTapped()
    Connections {
        target: control.picker
        function onPopupOpenChanged() {
            if (control.picker.popupOpen)
                popup.open()
            else
                popup.close()
        }
    }
    Popup {
        id: popup
        PopupName { popup: popup; accessibleName: control.text }
        property int rows: 3
        // In the control's coordinates, taken as the list opens (the control moves when
        // the screen turns, which a binding would not see).
        property real leftLimit: -Infinity
        property real rightLimit: Infinity
        x: Math.max(leftLimit, Math.min((control.width - width) / 2, rightLimit - width))
        // Above the whole action row, when it has wrapped onto two lines.
        y: -control.y - height - Theme.space8
        width: Math.max(Theme.listMinWidth,
                        Math.min(control.picker.listWidth > 0 ? control.picker.listWidth
                                                              : Math.max(control.width, 180),
                                 Theme.listMaxWidth, rightLimit - leftLimit))
        // Whole rows only: 3, 5 or 7, never one or a cut row.
        height: rows * Theme.row + topPadding + bottomPadding
        margins: Theme.space8
        padding: Theme.space4
        // Modal without dimming: the tap that closes the list presses nothing beneath it.
        modal: true
        dim: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        function roomBelow(top) {
            return control.mapToItem(control.popupFrame, 0, -control.y).y - top - Theme.space8 * 2
                    - topPadding - bottomPadding
        }
        onAboutToShow: {
            const frame = control.popupFrame
            const origin = control.mapToItem(frame, 0, 0)
            let left = control.popupLeft
            let right = control.popupRight
            // Under the labels only where it would meet them: a list left of them may
            // take the window's whole height.
            const avoid = control.popupAvoid
            let top = Theme.space8
            if (avoid && avoid.visible) {
                const a = avoid.mapToItem(frame, 0, 0)
                const listLeft = Math.max(left, Math.min(origin.x + (control.width - width) / 2,
                                                         right - width))
                const meets = listLeft < a.x + avoid.width && listLeft + width > a.x
                if (meets) {
                    if (roomBelow(control.popupTop) >= 3 * Theme.row)
                        top = control.popupTop
                    else
                        right = Math.min(right, a.x - Theme.space8)
                }
            }
            const expanded = frame !== null && Math.min(frame.width, frame.height) >= 576
            rows = Math.max(1, Theme.listRows(list.count, roomBelow(top), expanded))
            leftLimit = control.mapFromItem(frame, left, 0).x
            rightLimit = right === Infinity ? Infinity : control.mapFromItem(frame, right, 0).x
            // Opens around the camera's value without marking it: the mode's labels show it.
            list.positionViewAtIndex(Math.max(0, control.picker.currentItemIndex()), ListView.Center)
        }
        onClosed: control.picker.onPopupClosed()
        background: Panel {}
        contentItem: Item {
            ListView {
                id: list
                anchors.fill: parent
                clip: true
                model: control.picker.itemList
                boundsBehavior: Flickable.StopAtBounds
                snapMode: ListView.SnapToItem
                Accessible.role: Accessible.List
                Accessible.name: control.text
                delegate: ListRow {
                    required property var modelData
                    required property int index
                    width: ListView.view.width
                    text: modelData.label
                    onClicked: control.picker.selectItem(index)
                }
            }
            ListCue { list: list }
        }
    }
}
