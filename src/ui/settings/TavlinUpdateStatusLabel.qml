import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Settings

// The settings screen's update status, with the hint to relaunch when the update windows
// would appear in another language.
ColumnLayout {
    id: label
    required property TavlinUpdaterPresentation updater
    required property TavlinPresentationSettings settings
    spacing: 6

    Text {
        objectName: "settings-update-status"
        Accessible.name: objectName
        Layout.fillWidth: true
        text: label.updater.statusText
        color: Theme.secondaryText
        font.pixelSize: 13
        wrapMode: Text.WordWrap
    }
    Text {
        objectName: "settings-update-language-relaunch"
        Accessible.name: objectName
        Layout.fillWidth: true
        visible: label.updater.hasLanguageRelaunchNotice
        text: label.updater.languageRelaunchNotice
        color: Theme.tertiaryText
        font.pixelSize: 12
        wrapMode: Text.WordWrap
    }
}
