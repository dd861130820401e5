import QtQuick
import Sorvane

// What the camera reports of itself, on one plate of fixed-width cells: shutter speed,
// aperture, focus mode, pictures left and battery. A value the camera does not report
// reads "—"; cells give way from the focus mode on when the strip is too wide.
Plate {
    id: strip
    objectName: "valueStrip"

    required property ValueStrip values
    // The room the strip may take.
    property real maxWidth: 320

    readonly property var cells: {
        const all = [
            { key: "shutter", text: values.shutterSpeed, widest: "1/8000", state: "" },
            { key: "aperture", text: values.fNumber, widest: "F22.0", state: "" },
            { key: "focus", text: values.focusMode, widest: "AF-C", state: "" },
            { key: "left", text: values.picturesLeft, widest: "00000",
              state: values.picturesLeftLow ? "warning" : "" },
            { key: "battery", text: values.batteryLabel, widest: "100%", state: values.batteryState }
        ]
        // Yield in order: focus mode, then pictures left.
        const order = [all, all.filter(c => c.key !== "focus"),
                       all.filter(c => c.key !== "focus" && c.key !== "left")]
        for (const set of order) {
            if (widthOf(set) <= maxWidth)
                return set
        }
        return order[2]
    }
    // Each cell as wide as its widest value, so the strip holds still as values change.
    readonly property var widest: ({
        shutter: mShutter.width, aperture: mAperture.width, focus: mFocus.width,
        left: mLeft.width, battery: mBattery.width
    })
    function cellWidth(cell) {
        return Math.ceil(widest[cell.key]) + 2 * Theme.space8 + (cell.key === "battery" ? 24 + Theme.space4 : 0)
    }
    function widthOf(set) {
        let w = 0
        for (const c of set)
            w += cellWidth(c)
        return w + Math.max(0, set.length - 1)
    }

    visible: values.shown
    width: widthOf(cells)
    height: Theme.plateList
    Accessible.role: Accessible.StaticText
    Accessible.name: values.accessibleText

    component Widest: TextMetrics {
        font.pixelSize: Theme.label
        font.bold: true
    }
    Widest { id: mShutter; text: "1/8000" }
    Widest { id: mAperture; text: "F22.0" }
    Widest { id: mFocus; text: "AF-C" }
    Widest { id: mLeft; text: "00000" }
    Widest { id: mBattery; text: "100%" }

    Row {
        anchors.fill: parent
        Repeater {
            model: strip.cells
            Item {
                required property var modelData
                required property int index
                width: strip.cellWidth(modelData) + (index > 0 ? 1 : 0)
                height: strip.height
                objectName: "valueStrip_" + modelData.key

                Rectangle {
                    visible: index > 0
                    width: 1
                    height: parent.height - 2 * Theme.space8
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.plateEdge
                }
                Row {
                    anchors.centerIn: parent
                    spacing: Theme.space4
                    // The battery: a 24 x 12 outline filled as far as the level reads.
                    Item {
                        visible: modelData.key === "battery"
                        width: 24
                        height: 12
                        anchors.verticalCenter: parent.verticalCenter
                        Rectangle {
                            width: 22
                            height: 12
                            radius: 2
                            color: "transparent"
                            border.width: 1
                            border.color: modelData.state === "error" ? Theme.error
                                        : modelData.state === "warning" ? Theme.warning : Theme.text
                            Rectangle {
                                x: 2
                                y: 2
                                height: 8
                                width: Math.max(0, 18 * strip.values.batteryPercent / 100)
                                color: parent.border.color
                            }
                        }
                        Rectangle { x: 22; y: 4; width: 2; height: 4; color: Theme.text }
                    }
                    Text {
                        text: modelData.text !== "" ? modelData.text : "\u2014"
                        color: modelData.state === "error" ? Theme.error
                             : modelData.state === "warning" ? Theme.warning
                             : modelData.text !== "" ? Theme.text : Theme.textOff
                        font.pixelSize: Theme.label
                        font.bold: true
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }
}
