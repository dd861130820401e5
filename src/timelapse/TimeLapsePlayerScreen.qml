import QtQuick
import QtQuick.Templates as T
import Sorvane

// The time-lapse player, over everything but the alert: the series' pictures on black,
// close at the top left, the picture count at the top right, and a panel at the bottom
// with play/pause, the position slider, the rate and Save; while the movie is written,
// its progress with Cancel in place of Save.
Rectangle {
    id: screen
    objectName: "timeLapsePlayer"

    required property TimeLapse timeLapse
    readonly property TimeLapsePlayer player: timeLapse.player
    readonly property int margin: Theme.margin(Math.min(width, height))

    color: Theme.bg
    visible: timeLapse.playerOpen
    Accessible.role: Accessible.Dialog
    Accessible.name: timeLapse.previewLabel

    // Swallows taps, so nothing under the player is pressed.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; onWheel: (w) => w.accepted = true }

    PostviewPicture {
        id: picture
        objectName: "timeLapseFrame"
        anchors.fill: parent
        image: screen.player.frame
        Accessible.role: Accessible.Animation
        Accessible.name: screen.timeLapse.positionCaption + " " + screen.player.positionLabel
    }

    component PlateButton: T.Button {
        id: plateButton
        property bool primary: false
        implicitWidth: Math.max(Theme.target, contentItem.implicitWidth + 2 * Theme.space12)
        implicitHeight: Theme.button
        focusPolicy: Qt.NoFocus
        font.pixelSize: Theme.status
        font.bold: true
        opacity: enabled ? 1 : Theme.opacityDisabled
        Accessible.role: Accessible.Button
        Accessible.name: text
        background: Rectangle {
            radius: Theme.radiusButton
            color: plateButton.down ? Theme.accentPressed
                 : plateButton.primary ? Theme.accent
                 : plateButton.checked ? Theme.raised : Theme.plate
            border.width: plateButton.checked ? Theme.strokeOutline : Theme.strokeEdge
            border.color: plateButton.checked ? Theme.accent : Theme.plateEdge
        }
        contentItem: Text {
            text: plateButton.text
            font: plateButton.font
            color: plateButton.primary ? Theme.textOnAccent : Theme.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    PlateButton {
        id: closeButton
        objectName: "timeLapseCloseButton"
        x: screen.margin
        y: screen.margin
        width: Theme.target
        text: ""
        Accessible.name: screen.timeLapse.closeLabel
        onClicked: screen.timeLapse.closePlayer()
        // A drawn cross: no glyph of a font is sure to be there.
        Repeater {
            model: [45, -45]
            Rectangle {
                required property int modelData
                anchors.centerIn: parent
                width: 20
                height: Theme.strokeOutline
                color: Theme.text
                rotation: modelData
            }
        }
    }

    Rectangle {
        id: countPlate
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: screen.margin
        height: Theme.plateFigure
        width: countMetrics.width + 2 * Theme.space12
        radius: Theme.radiusPlate
        color: Theme.plate
        border.color: Theme.plateEdge
        border.width: Theme.strokeEdge
        TextMetrics {
            id: countMetrics
            font.pixelSize: Theme.figure
            font.bold: true
            // As wide as the widest count the series can show, so the plate holds still.
            text: String(screen.player.count).replace(/[0-9]/g, "0") + " / " + screen.player.count
        }
        Text {
            objectName: "timeLapsePosition"
            anchors.centerIn: parent
            text: screen.player.positionLabel
            color: Theme.text
            font.pixelSize: Theme.figure
            font.bold: true
            Accessible.role: Accessible.StaticText
            Accessible.name: screen.timeLapse.positionCaption + " " + text
        }
    }

    Rectangle {
        id: controls
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: screen.margin
        height: column.implicitHeight + 2 * Theme.space12
        radius: Theme.radiusPanel
        color: Theme.panel
        border.color: Theme.panelEdge
        border.width: Theme.strokeEdge

        Column {
            id: column
            anchors.fill: parent
            anchors.margins: Theme.space12
            spacing: Theme.space12

            Row {
                width: parent.width
                spacing: Theme.space8

                PlateButton {
                    id: playButton
                    objectName: "timeLapsePlayButton"
                    width: Theme.target
                    text: ""
                    Accessible.name: screen.player.playing ? screen.timeLapse.pauseLabel
                                                           : screen.timeLapse.playLabel
                    onClicked: screen.player.togglePlaying()
                    // Play: a triangle; pause: two bars.
                    Canvas {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        property bool playing: screen.player.playing
                        onPlayingChanged: requestPaint()
                        onPaint: {
                            const ctx = getContext("2d")
                            ctx.reset()
                            ctx.fillStyle = Theme.text
                            if (playing) {
                                ctx.fillRect(3, 2, 5, 16)
                                ctx.fillRect(12, 2, 5, 16)
                            } else {
                                ctx.beginPath()
                                ctx.moveTo(4, 2)
                                ctx.lineTo(18, 10)
                                ctx.lineTo(4, 18)
                                ctx.closePath()
                                ctx.fill()
                            }
                        }
                    }
                }

                T.Slider {
                    id: slider
                    objectName: "timeLapseSlider"
                    width: parent.width - playButton.width - parent.spacing
                    height: Theme.target
                    from: 0
                    to: Math.max(0, screen.player.count - 1)
                    stepSize: 1
                    snapMode: T.Slider.SnapAlways
                    value: screen.player.position
                    focusPolicy: Qt.NoFocus
                    Accessible.role: Accessible.Slider
                    Accessible.name: screen.timeLapse.positionCaption
                    onMoved: screen.player.seek(Math.round(value))
                    background: Item {
                        Rectangle {
                            x: 0
                            y: (slider.height - height) / 2
                            width: slider.width
                            height: 4
                            radius: 2
                            color: Theme.track
                        }
                        Rectangle {
                            x: 0
                            y: (slider.height - height) / 2
                            width: slider.visualPosition * slider.width
                            height: 4
                            radius: 2
                            color: Theme.accent
                        }
                    }
                    handle: Rectangle {
                        readonly property int size: slider.pressed ? Theme.sliderHandlePressed
                                                                   : Theme.sliderHandle
                        x: slider.visualPosition * (slider.width - size)
                        y: (slider.height - size) / 2
                        width: size
                        height: size
                        radius: size / 2
                        color: Theme.text
                        border.color: Theme.casing
                        border.width: Theme.strokeEdge
                    }
                }
            }

            // Rate and Save; Save goes to a line of its own where the window is narrow.
            Flow {
                id: saveRow
                visible: !screen.timeLapse.encoding
                width: parent.width
                spacing: Theme.space8

                Row {
                    spacing: Theme.space8
                    Text {
                        id: rateCaption
                        height: Theme.button
                        text: screen.timeLapse.rateCaption
                        color: Theme.text2
                        font.pixelSize: Theme.body
                        verticalAlignment: Text.AlignVCenter
                    }
                    Row {
                        id: rates
                        spacing: Theme.space4
                        Repeater {
                            model: screen.player.rates
                            PlateButton {
                                required property int modelData
                                objectName: "timeLapseRate" + modelData
                                text: String(modelData)
                                checkable: true
                                checked: screen.player.rate === modelData
                                Accessible.name: screen.timeLapse.rateCaption + " " + modelData
                                Accessible.checkable: true
                                Accessible.checked: checked
                                onClicked: screen.player.rate = modelData
                            }
                        }
                    }
                }
                PlateButton {
                    id: saveButton
                    objectName: "timeLapseSaveButton"
                    primary: true
                    text: screen.timeLapse.saveMovieLabel
                    enabled: screen.player.count > 0
                    onClicked: screen.timeLapse.saveMovie()
                }
            }

            Row {
                id: progressRow
                visible: screen.timeLapse.encoding
                width: parent.width
                spacing: Theme.space12

                Item {
                    id: progressBar
                    objectName: "timeLapseProgress"
                    width: parent.width - percent.width - cancelButton.width - 2 * parent.spacing
                    height: Theme.button
                    Accessible.role: Accessible.ProgressBar
                    Accessible.name: screen.timeLapse.saveMovieLabel + " " + percent.text
                    Rectangle {
                        y: (parent.height - height) / 2
                        width: parent.width
                        height: 4
                        radius: 2
                        color: Theme.track
                    }
                    Rectangle {
                        y: (parent.height - height) / 2
                        width: parent.width * screen.timeLapse.encodeProgress
                        height: 4
                        radius: 2
                        color: Theme.accent
                    }
                }
                Text {
                    id: percent
                    width: percentMetrics.width
                    height: Theme.button
                    text: screen.timeLapse.encodePercentLabel
                    color: Theme.text
                    font.pixelSize: Theme.status
                    font.bold: true
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    TextMetrics { id: percentMetrics; font: percent.font; text: "100 %" }
                }
                PlateButton {
                    id: cancelButton
                    objectName: "timeLapseCancelButton"
                    text: screen.timeLapse.cancelLabel
                    onClicked: screen.timeLapse.cancelSave()
                }
            }
        }
    }
}
