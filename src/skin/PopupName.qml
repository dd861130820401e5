import QtQuick
import QtQuick.Controls

// Names a pop-up's own container for screen readers, which otherwise meet an unnamed
// dialog around the named list or panel inside it. Declared inside the pop-up.
Binding {
    required property Popup popup
    property string accessibleName: ""

    // The content's parent is the pop-up's container item from the start.
    target: popup.contentItem ? popup.contentItem.parent : null
    property: "Accessible.name"
    value: accessibleName
}
