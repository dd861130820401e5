import QtQuick
import Sorvane

// The zoom and shutter buttons of a mode screen, given as its children: a row along the
// bottom in portrait, read right to left (zoom out on the left), centred on the window
// between the root view's mode button and the thumbnail; a column at the right edge in
// landscape with the shutter at mid-height, above the thumbnail's corner. On small
// screens the gaps shrink first, then the zoom buttons.
Grid {
    id: group

    required property bool portrait
    // What the root view's mode button (portrait, left) and the thumbnail (portrait, right;
    // landscape, below) take at the ends, with their margins.
    readonly property real modeButtonReserve: Theme.space8 + Theme.modeButtonWidth + Theme.space4
    readonly property real thumbnailReserve: Theme.space8 + Theme.thumbnail + Theme.space4
    // In landscape, the column stays below this (a label at the upper right).
    property real topClearance: 0
    // 48 px zoom buttons where the window's short side is under 360.
    readonly property bool smallZoom: parent !== null && Math.min(parent.width, parent.height) < 360

    columns: portrait ? 3 : 1
    layoutDirection: portrait ? Qt.RightToLeft : Qt.LeftToRight
    verticalItemAlignment: Grid.AlignVCenter
    horizontalItemAlignment: Grid.AlignHCenter
    Component.onCompleted: {
        for (let i = 0; i < children.length; ++i) {
            if (children[i].small !== undefined)
                children[i].small = Qt.binding(() => group.smallZoom)
        }
    }
    spacing: {
        if (!parent)
            return Theme.space16
        let length = 0
        let count = 0
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (!child.visible)
                continue
            length += portrait ? child.width : child.height
            ++count
        }
        // The row stays centred on the window, so both ends keep the wider reserve.
        const room = portrait ? parent.width - 2 * modeButtonReserve
                              : parent.height - 2 * Math.max(thumbnailReserve, topClearance)
        return count < 2 ? 0 : Math.max(Theme.space4, Math.min(Theme.space16, (room - length) / (count - 1)))
    }

    states: [
        State {
            name: "portrait"
            when: group.parent !== null && group.portrait
            AnchorChanges {
                target: group
                anchors.bottom: group.parent.bottom
                anchors.horizontalCenter: group.parent.horizontalCenter
            }
            PropertyChanges {
                target: group
                anchors.bottomMargin: Theme.space16
            }
        },
        State {
            name: "landscape"
            when: group.parent !== null && !group.portrait
            AnchorChanges {
                target: group
                anchors.right: group.parent.right
                anchors.verticalCenter: group.parent.verticalCenter
            }
            PropertyChanges {
                target: group
                anchors.rightMargin: Theme.space16
                // Off the middle only where the top label or the thumbnail would meet it.
                anchors.verticalCenterOffset: !group.parent ? 0 : Math.max(
                    0, group.topClearance - (group.parent.height - group.height) / 2)
                    - Math.max(0, group.thumbnailReserve - (group.parent.height - group.height) / 2)
            }
        }
    ]
}
