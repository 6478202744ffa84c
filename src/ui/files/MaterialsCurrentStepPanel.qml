import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Files

// What to do now: the step's glyph, title and explanation, its progress, its button (with the
// transcription language where audio is sent) and its Cancel or reassurance.
Rectangle {
    id: panel
    required property MaterialsStagePresenter presenter
    readonly property var step: panel.presenter.currentStep
    readonly property var tints: panel.presenter.tints

    objectName: "audio-materials-current-step"
    Accessible.role: Accessible.Grouping
    Accessible.name: panel.objectName
    Accessible.description: panel.step.frameLabel ?? ""
    Layout.fillWidth: true
    implicitHeight: content.implicitHeight + 40
    radius: 14
    color: Theme.surface
    border.color: Qt.rgba(panel.tints.accent.r, panel.tints.accent.g, panel.tints.accent.b, 0.38)
    border.width: 1

    WebsiteProjectLayoutFrameProbe {
        anchors.fill: parent
        identifier: "audio-materials-current-step-frame"
        accessibilityLabel: panel.step.frameLabel ?? ""
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        spacing: 14

        RowLayout {
            spacing: 12
            Layout.fillWidth: true

            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                Layout.alignment: Qt.AlignTop
                radius: 10
                color: panel.tints.stepTile
                TavlinWebsiteGlyph {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    role: panel.step.glyph ?? "fileAudio"
                    size: 20
                    rendering: "outline"
                    color: panel.tints.accent
                }
            }
            ColumnLayout {
                spacing: 5
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Text {
                    textFormat: Text.PlainText
                    text: panel.step.title ?? ""
                    color: Theme.primaryText
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Text {
                    textFormat: Text.PlainText
                    text: panel.step.message ?? ""
                    color: Theme.secondaryText
                    font.pixelSize: 14
                    lineHeight: 1.2
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            Item {
                Layout.minimumWidth: 8
            }
        }

        ColumnLayout {
            objectName: "audio-materials-current-progress"
            Accessible.name: objectName
            visible: panel.step.progressKind !== "none"
            spacing: 6
            Layout.fillWidth: true
            ProgressBar {
                visible: panel.step.progressKind === "bar"
                from: 0
                to: panel.step.progressTotal ?? 1
                value: panel.step.progressValue ?? 0
                palette.highlight: panel.tints.accent
                Layout.fillWidth: true
            }
            BusyIndicator {
                visible: panel.step.progressKind === "spinner"
                running: visible
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }
            Text {
                textFormat: Text.PlainText
                visible: (panel.step.remainingTime ?? "").length > 0
                text: panel.step.remainingTime ?? ""
                color: Theme.tertiaryText
                font.pixelSize: 11
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "audio-materials-mixdown-facts"
            Accessible.name: objectName
            visible: panel.step.showsMixdownFacts === true
            text: panel.step.mixdownFacts ?? ""
            color: Theme.secondaryText
            font.pixelSize: 12
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        Text {
            textFormat: Text.PlainText
            objectName: "audio-materials-sound-left-out"
            Accessible.name: objectName
            visible: text.length > 0
            text: panel.step.soundLeftOut ?? ""
            color: Theme.secondaryText
            font.pixelSize: 12
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        Rectangle {
            id: languageRow
            visible: panel.step.showsLanguageRow === true
            Layout.fillWidth: true
            implicitHeight: languageContent.implicitHeight + 24
            radius: 10
            color: Theme.canvas
            border.color: Theme.border
            border.width: 1

            WebsiteProjectLayoutFrameProbe {
                anchors.fill: parent
                identifier: "audio-materials-language-action-row"
            }
            MaterialsAdaptiveRow {
                id: languageContent
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 12
                spacing: 16
                trailingWidth: -1
                alignsTrailing: false

                RowLayout {
                    spacing: 10
                    Accessible.name: panel.step.languageLabel ?? ""
                    Text {
                        textFormat: Text.PlainText
                        text: panel.step.languageLabel ?? ""
                        color: Theme.secondaryText
                        font.pixelSize: 15
                    }
                    ComboBox {
                        objectName: "audio-materials-language-picker"
                        Accessible.name: objectName
                        // Wide enough for its longest language, «Несколько языков (RU+EN)» among them.
                        implicitContentWidthPolicy: ComboBox.WidestText
                        Layout.preferredWidth: Math.max(190, implicitWidth)
                        model: panel.presenter.languageOptions
                        currentIndex: panel.presenter.languageIndex
                        onActivated: index => panel.presenter.selectUploadLanguage(index)
                    }
                }
                MaterialsPrimaryActionButton {
                    visible: panel.step.showsPrimaryButton === true
                    coordinator: panel.presenter.primaryAction
                }
            }
        }

        MaterialsPrimaryActionButton {
            visible: panel.step.showsLanguageRow !== true && panel.step.showsPrimaryButton === true
            coordinator: panel.presenter.primaryAction
        }

        Button {
            visible: panel.step.accessory === "cancel"
            text: panel.step.accessoryText ?? ""
            flat: true
            onClicked: panel.presenter.cancelCurrentStep()
        }
        Text {
            textFormat: Text.PlainText
            visible: panel.step.accessory === "caption"
            text: panel.step.accessoryText ?? ""
            color: Theme.successForeground
            font.pixelSize: 11
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
