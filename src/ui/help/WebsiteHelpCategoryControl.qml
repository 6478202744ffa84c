pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Tavlin.Ui.Help

// The help screen's category pop-up. `selection` is a category raw value; choosing an item reports
// `selected` with the item's raw value and leaves `selection` to the owner.
ComboBox {
    id: picker
    property string selection: "all"
    property string language: "en"
    signal selected(string category)

    objectName: "help-category-picker"
    Accessible.name: "help-category-picker"
    Accessible.description: WebsiteHelpControlStyle.categoryAccessibilityLabel(picker.language)
    implicitWidth: 200
    implicitHeight: 28
    font.pixelSize: 12
    model: WebsiteHelpControlStyle.categoryItems(picker.language)
    textRole: "title"
    valueRole: "rawValue"
    currentIndex: WebsiteHelpControlStyle.categoryIndex(picker.selection)
    onActivated: function (index) {
        const category = WebsiteHelpControlStyle.categoryForItem(picker.valueAt(index))
        if (category !== "")
            picker.selected(category)
        picker.currentIndex = Qt.binding(() => WebsiteHelpControlStyle.categoryIndex(picker.selection))
    }
    delegate: ItemDelegate {
        required property var modelData
        required property int index
        width: picker.width
        objectName: modelData.identifier
        Accessible.name: modelData.identifier
        Accessible.description: modelData.title
        text: modelData.title
        font.pixelSize: 12
        highlighted: picker.highlightedIndex === index
    }
}
