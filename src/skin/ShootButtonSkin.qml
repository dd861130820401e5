import QtQuick
import Sorvane

// The shutter: the photo shutter's face; its ring turns while a picture is on its way,
// and a taken picture flashes it.
PhotoShutter {
    id: control
    required property MobileShootButton shootButton
    text: shootButton.label
    enabled: shootButton.enabled
    busy: shootButton.busy
    onClicked: shootButton.click()

    Connections {
        target: control.shootButton
        function onFinished(success) {
            if (success)
                control.flash()
        }
    }
}
