import QtQuick

// The zoom and shutter buttons of a mode screen, given as its children: a row along the
// bottom in portrait, read right to left (zoom out on the left), a column at the right
// edge in landscape. The row keeps clear of the root view's mode button at the bottom
// left; on small screens the gaps shrink first.
Grid {
    id: group

    required property bool portrait
    // Width the root view's mode button takes at the bottom left, with its margins.
    readonly property real modeButtonReserve: 68
    // In landscape, the column stays below this (a label at the upper right).
    property real topClearance: 0

    columns: portrait ? 3 : 1
    layoutDirection: portrait ? Qt.RightToLeft : Qt.LeftToRight
    verticalItemAlignment: Grid.AlignVCenter
    horizontalItemAlignment: Grid.AlignHCenter
    spacing: {
        if (!parent)
            return 20
        let length = 0
        let count = 0
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (!child.visible)
                continue
            length += portrait ? child.width : child.height
            ++count
        }
        const room = portrait ? parent.width - modeButtonReserve - 8
                              : parent.height - Math.max(8, topClearance) - 8
        return count < 2 ? 0 : Math.max(4, Math.min(20, (room - length) / (count - 1)))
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
                anchors.bottomMargin: 16
                anchors.horizontalCenterOffset: !group.parent ? 0 : Math.max(
                    0, group.modeButtonReserve - (group.parent.width - group.width) / 2)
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
                anchors.rightMargin: 16
                anchors.verticalCenterOffset: !group.parent ? 0 : Math.max(
                    0, group.topClearance - (group.parent.height - group.height) / 2)
            }
        }
    ]
}
