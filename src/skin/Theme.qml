pragma Singleton
import QtQuick
import Sorvane

// The one place for the application's look: colours, type, spacing, radii, strokes,
// touch sizes and motion. Screens and skins read these tokens and hold no literals.
QtObject {
    // Colour (the guide's onAccent is textOnAccent: QML takes on* names for handlers)
    readonly property color bg: "#000000"
    readonly property color plate: "#B8000000"
    readonly property color plateEdge: "#3DFFFFFF"
    readonly property color panel: "#1C1C1F"
    readonly property color panelEdge: "#1FFFFFFF"
    readonly property color raised: "#2A2A2F"
    readonly property color text: "#FFFFFF"
    readonly property color text2: "#B3FFFFFF"
    readonly property color textOff: "#61FFFFFF"
    readonly property color accent: "#33B5E5"
    readonly property color accentPressed: "#1F8FB8"
    readonly property color textOnAccent: "#0A0A0A"
    readonly property color success: "#43D17A"
    readonly property color warning: "#FFB020"
    readonly property color error: "#FF6B5E"
    readonly property color record: "#E53935"
    readonly property color casing: "#80000000"
    readonly property color hover: "#14FFFFFF"
    readonly property color track: "#3DFFFFFF"
    readonly property color peaking: "#FF40C0"
    readonly property color buttonEdge: "#66FFFFFF"
    readonly property color alertEdge: "#29FFFFFF"
    readonly property color scrim: "#80000000"
    readonly property color alertScrim: "#B3000000"
    readonly property color shutterDisc: "#F2F2F2"
    readonly property color progressTrack: "#29FFFFFF"

    // Opacity
    readonly property real opacityPlate: 0.72
    readonly property real opacitySecondary: 0.70
    readonly property real opacityScrim: 0.50
    readonly property real opacityDisabled: 0.38
    readonly property real opacityTrack: 0.24
    readonly property real opacityEdge: 0.12

    // Type (px at 160 dpi)
    readonly property int caption: 12
    readonly property int label: 14
    readonly property int body: 16
    readonly property int status: 16
    readonly property int list: 18
    readonly property int figure: 24

    // One-line plate heights by text size
    readonly property int plateSmall: 24
    readonly property int plateBody: 28
    readonly property int plateList: 32
    readonly property int plateFigure: 36

    // Spacing
    readonly property int space4: 4
    readonly property int space8: 8
    readonly property int space12: 12
    readonly property int space16: 16
    readonly property int space24: 24
    readonly property int space32: 32

    // Radii
    readonly property int radiusPlate: 4
    readonly property int radiusButton: 8
    readonly property int radiusPanel: 12

    // Strokes
    readonly property int strokeEdge: 1
    readonly property int strokeOutline: 2
    readonly property int strokeRing: 3
    readonly property int strokeShutter: 4

    // Touch sizes
    readonly property int target: 48
    readonly property int shutter: 80
    readonly property int zoom: 56
    readonly property int zoomSmall: 48
    readonly property int button: 48
    readonly property int thumbnail: 48
    readonly property int row: 48
    readonly property int sliderHandle: 24
    readonly property int sliderHandlePressed: 28
    readonly property int sliderTrack: 4
    readonly property int shutterDiscSize: 64
    readonly property int shutterDiscPressed: 56
    readonly property int recordSquare: 28
    readonly property int radioRing: 20
    readonly property int radioDot: 10
    readonly property int accentBar: 4
    readonly property int scrollBar: 3
    readonly property int listFade: 16
    readonly property int glyph: 24
    readonly property int panelButtonWidth: 96
    // The Mode button: one width in both languages, so the shutter row fits at 320.
    readonly property int modeButtonWidth: 56
    readonly property int tumblerWheel: 56
    readonly property int bannerMinHeight: 56
    readonly property int bannerMaxWidth: 480
    readonly property int toastMaxWidth: 400
    readonly property int alertMaxWidth: 400
    readonly property int progressMaxWidth: 360
    readonly property int listMinWidth: 160
    readonly property int listMaxWidth: 320
    // The status zone never starts left of this: the left column (rotate, grid) holds it.
    readonly property int statusZoneLeft: 64
    // Lines per em: Japanese glyphs need the taller line.
    readonly property bool japanese: Messages.japanese
    readonly property real lineHeight: japanese ? 1.5 : 1.25
    // A text's line in pixels, for `lineHeightMode: Text.FixedHeight`: a multiple of the
    // font's own line would make Japanese lines a third taller again than English ones.
    function lineHeightFor(pixelSize) {
        return Math.round(pixelSize * lineHeight)
    }

    // Motion (ms)
    readonly property int press: 80
    readonly property int enter: 150
    readonly property int exit: 100
    readonly property int move: 200
    readonly property int flash: 350
    readonly property int spin: 900
    readonly property int pulse: 1000

    // Size classes by the window's short side
    function margin(shortSide) {
        return shortSide < 480 ? 8 : (shortSide < 720 ? 12 : 16)
    }
    function factor(shortSide) {
        return shortSide >= 720 ? 1.25 : 1.0
    }
    // The one-line plate height for a text size.
    function plateHeight(pixelSize) {
        return pixelSize >= 24 ? plateFigure : pixelSize >= 18 ? plateList
                                                               : pixelSize >= 16 ? plateBody : plateSmall
    }
    // Rows a list shows: 3, 5 or 7 (7 only in an expanded window) whole rows in `room`.
    function listRows(count, room, expanded) {
        const fit = Math.floor(room / row)
        const most = expanded ? 7 : 5
        const rows = fit >= most ? most : fit >= 5 ? 5 : 3
        return Math.min(count, rows)
    }
}
