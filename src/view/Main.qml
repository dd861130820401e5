import QtQuick
import QtQuick.Window
import Sorvane

// The application's window: phone-sized in portrait at first, resizable, black. Its
// content is laid out in 160-dpi units and scaled to the screen by `dp`.
Window {
    id: window

    required property RootView rootView
    required property real dp

    width: 360 * dp
    height: 640 * dp
    minimumWidth: 240 * dp
    minimumHeight: 240 * dp
    visible: true
    color: Theme.bg
    title: rootView.title
    onFrameSwapped: {
        content.active = true
        splash.shown()
    }

    // Large windows (short side 720 and more) draw everything a quarter larger.
    readonly property real factor: Theme.factor(Math.min(width, height) / dp)

    Item {
        width: window.width / (window.dp * window.factor)
        height: window.height / (window.dp * window.factor)
        scale: window.dp * window.factor
        transformOrigin: Item.TopLeft

        // Built once the splash is on screen, so the first frame comes at once.
        Loader {
            id: content
            anchors.fill: parent
            active: false
            sourceComponent: Component {
                RootViewScreen {
                    rootView: window.rootView
                    expanded: window.factor > 1
                }
            }
        }

        SplashScreen {
            id: splash
            anchors.fill: parent
            title: window.rootView.title
        }
    }
}
