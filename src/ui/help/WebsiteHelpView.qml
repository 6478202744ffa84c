pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Common
import Tavlin.Ui.Help

// The help route's screen: a header with the title, search and category, above the hub or the open
// guide. The host gives the locale and theme raw values and the help route's website hand-off owner
// (a C++ WebsiteHandoffOwner of website pages); without one the screen opens pages itself.
Item {
    id: view
    property string locale: "en"
    property string theme: "light"
    property QtObject handoffOwner: null
    property bool reduceMotion: false
    property string handoffFailureScrollTarget: "help-website-handoff-failure-scroll-target"
    // For the host's route; nothing on this screen asks for home.
    signal navigateHome
    readonly property WebsiteHelpScreenPresenter screen: presenter
    readonly property var colors: WebsiteHelpControlStyle.colors(view.theme)
    readonly property bool headerWide: presenter.isHeaderWide(view.width, presenter.isReading)

    objectName: "website-help-page"
    Accessible.role: Accessible.Grouping
    Accessible.name: "website-help-page"

    WebsiteHelpScreenPresenter {
        id: presenter
        locale: view.locale
        theme: view.theme
        handoffOwner: view.handoffOwner
        reduceMotion: view.reduceMotion
        handoffFailureScrollTarget: view.handoffFailureScrollTarget
    }

    WebsiteHelpAccessibilityMarker {
        identifier: "website-help-page"
        label: presenter.title
    }

    ColumnLayout {
        id: page
        width: Math.min(view.width, 1100)
        height: view.height
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16

        Item {
            Layout.preferredWidth: presenter.contentWidth(page.width)
            Layout.alignment: Qt.AlignHCenter | Qt.AlignTop
            implicitHeight: header.implicitHeight

            GridLayout {
                id: header
                objectName: "help-header"
                x: 16
                width: parent.width - 32
                columns: view.headerWide ? 2 : 1
                columnSpacing: 28
                rowSpacing: 16

                ColumnLayout {
                    objectName: "help-title-block"
                    visible: !presenter.isReading
                    Layout.fillWidth: true
                    Layout.alignment: view.headerWide ? Qt.AlignLeft | Qt.AlignBottom : Qt.AlignLeft
                    spacing: 10
                    Text {
                        Layout.fillWidth: true
                        text: presenter.title
                        color: view.colors.primaryText
                        font.pixelSize: 30
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                    Text {
                        objectName: "help-subtitle"
                        Layout.fillWidth: true
                        text: presenter.subtitle
                        color: view.colors.secondaryText
                        font.pixelSize: 16
                        lineHeightMode: Text.FixedHeight
                        lineHeight: Math.ceil(subtitleMetrics.lineSpacing) + 3
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        FontMetrics {
                            id: subtitleMetrics
                            font.pixelSize: 16
                        }
                    }
                }

                RowLayout {
                    objectName: "help-search-row"
                    Layout.fillWidth: true
                    Layout.maximumWidth: view.headerWide ? 460 : 100000
                    Layout.alignment: view.headerWide ? Qt.AlignLeft | Qt.AlignBottom : Qt.AlignLeft
                    spacing: 12
                    WebsiteHelpSearchControl {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 32
                        identifier: "help-search"
                        query: presenter.query
                        placeholder: presenter.searchPlaceholder
                        onEdited: text => presenter.query = text
                    }
                    WebsiteHelpCategoryControl {
                        Layout.preferredWidth: 180
                        Layout.preferredHeight: 28
                        selection: presenter.selectedCategory
                        language: presenter.locale
                        onSelected: category => presenter.selectedCategory = category
                    }
                }
            }
        }

        Item {
            id: body
            objectName: "help-body"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Repeater {
                model: presenter.isReading ? 0 : 1
                WebsiteHelpHub {
                    width: body.width
                    height: body.height
                    screen: presenter
                    theme: view.theme
                }
            }
            Repeater {
                model: presenter.isReading ? 1 : 0
                WebsiteHelpReading {
                    width: body.width
                    height: body.height
                    screen: presenter
                    theme: view.theme
                }
            }
        }
    }
}
