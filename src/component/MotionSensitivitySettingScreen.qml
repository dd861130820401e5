import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Sorvane

// The sensitivity panel's overlay (settingRootGroup): a slider over positions 1 to 15,
// its caption and a close button. The live view and the red difference picture stay
// visible around it; a tap beside it, Escape or Back close it as its close button does,
// and press nothing beneath.
ModalPanel {
    id: panel

    required property MotionSensitivitySetting setting
    // The screen it belongs to: hidden with it.
    property Item screen: null

    shown: setting.settingRootGroupVisible && (screen === null || screen.visible)
    dismissable: true
    dimColor: "transparent"
    accessibleName: setting.caption
    width: Math.min(parent ? parent.width - 2 * Theme.space16 : 420, 420)
    // Over the lower part of the picture in a tall window, so the red difference picture
    // above it shows how the sensitivity acts; in the middle of a low one.
    anchors.centerIn: undefined
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height > parent.width ? Math.max(Theme.space8, parent.height - height - 200)
                                              : (parent.height - height) / 2) : 0
    onDismissed: setting.close()

    contentItem: Column {
        id: column
        spacing: Theme.space8

        Row {
            width: parent.width
            spacing: Theme.space8
            Text {
                width: parent.width - closeButton.width - parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: Messages.wrapped(panel.setting.caption + "  " + slider.value.toFixed(0)
                                       + " / " + panel.setting.maximum)
                color: Theme.text
                font.pixelSize: Theme.status
                font.bold: true
                lineHeightMode: Text.FixedHeight
                lineHeight: Theme.lineHeightFor(font.pixelSize)
                wrapMode: Text.Wrap
            }
            PanelButton {
                id: closeButton
                objectName: "closeButton"
                primary: true
                text: panel.setting.closeLabel
                onClicked: panel.setting.close()
            }
        }
        ThemedSlider {
            id: slider
            objectName: "sensitivitySlider"
            width: parent.width
            from: panel.setting.minimum
            to: panel.setting.maximum
            stepSize: 1
            snapMode: T.Slider.SnapAlways
            value: panel.setting.motionSensitivitySliderValue
            Accessible.role: Accessible.Slider
            Accessible.name: panel.setting.caption
            onMoved: panel.setting.onSliderChanged(value)
        }
    }
}
