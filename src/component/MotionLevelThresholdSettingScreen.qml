import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Sorvane

// The threshold panel's overlay (settingRootGroup): four spinning digit lists, thousands
// first, and a confirm button. It stays until confirmed and takes every tap meanwhile.
ModalPanel {
    id: panel

    required property MotionLevelThresholdSetting setting
    // The screen it belongs to: hidden with it.
    property Item screen: null
    // Five digits in view where the window has the height, three in a low landscape one.
    readonly property int rows: parent && parent.height >= 440 ? 5 : 3

    shown: setting.settingRootGroupVisible && (screen === null || screen.visible)
    accessibleName: setting.caption

    contentItem: Column {
        id: column
        spacing: Theme.space12

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: panel.setting.caption
            color: Theme.text
            font.pixelSize: Theme.status
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.space4
            Repeater {
                // Places 4 (thousands) down to 1 (units).
                model: [4, 3, 2, 1]
                delegate: Tumbler {
                    id: tumbler
                    required property int modelData
                    required property int index
                    width: Theme.tumblerWheel
                    height: panel.rows * Theme.row
                    clip: true
                    visibleItemCount: panel.rows
                    model: 10
                    background: TumblerBand {}
                    Accessible.role: Accessible.SpinBox
                    Accessible.name: panel.setting.digitNames[index]
                    // Only the user's spins are forwarded, not the list filling itself.
                    property bool ready: false
                    Component.onCompleted: {
                        currentIndex = [panel.setting.keta1, panel.setting.keta2,
                                        panel.setting.keta3, panel.setting.keta4][modelData - 1]
                        ready = true
                    }
                    onCurrentIndexChanged: if (ready) panel.setting.setDigit(modelData, currentIndex)
                    // Laid out only once the panel shows: the stored digit goes between the
                    // lines then, not the list's top.
                    Connections {
                        target: panel
                        function onOpened() {
                            tumbler.positionViewAtIndex(tumbler.currentIndex, Tumbler.Center)
                        }
                    }
                    delegate: CustomSpinnerListItemRenderer {
                        required property int index
                        text: index
                        current: index === tumbler.currentIndex
                        opacity: current ? 1.0 : Theme.opacityDisabled
                                 + (1 - Theme.opacityDisabled) * Math.max(0, 1 - Math.abs(Tumbler.displacement))
                    }
                }
            }
        }
        PanelButton {
            id: confirmButton
            objectName: "confirmButton"
            anchors.horizontalCenter: parent.horizontalCenter
            primary: true
            text: panel.setting.confirmLabel
            Accessible.name: panel.setting.caption + " " + text
            onClicked: panel.setting.confirm()
        }
    }
}
