import QtQuick
import QtQuick.Controls
import Sorvane

// The threshold panel's overlay (settingRootGroup): four spinning digit lists, thousands
// first, and a confirm button.
Item {
    id: panel

    required property MotionLevelThresholdSetting setting

    visible: setting.settingRootGroupVisible

    Rectangle {
        anchors.fill: parent
        color: "#99000000"
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        anchors.centerIn: parent
        width: column.implicitWidth + 32
        height: column.implicitHeight + 32
        radius: 8
        color: "#ee222222"

        Column {
            id: column
            anchors.centerIn: parent
            spacing: 12

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: panel.setting.caption
                color: "#ffffff"
                font.pixelSize: 18
                font.bold: true
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                Repeater {
                    // Places 4 (thousands) down to 1 (units).
                    model: [4, 3, 2, 1]
                    delegate: Tumbler {
                        id: tumbler
                        required property int modelData
                        required property int index
                        width: 56
                        height: 220
                        clip: true
                        visibleItemCount: 5
                        model: 10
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
                        delegate: CustomSpinnerListItemRenderer {
                            required property int index
                            text: index
                            current: index === tumbler.currentIndex
                            opacity: 1.0 - Math.abs(Tumbler.displacement) / 2.5
                        }
                    }
                }
            }
            Button {
                anchors.horizontalCenter: parent.horizontalCenter
                text: panel.setting.confirmLabel
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.Button
                Accessible.name: panel.setting.caption + " " + text
                onClicked: panel.setting.confirm()
            }
        }
    }
}
