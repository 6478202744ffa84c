import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Common
import Tavlin.Ui.Session

// The sign-in page; its state and actions live in the presenter.
Item {
    id: page
    objectName: "auth-sign-in-page"
    Accessible.name: objectName
    required property SessionAreaPresenter presenter
    required property TavlinPresentationSettings settings
    readonly property authCatalog catalog: page.presenter.authCatalog
    readonly property bool isCompact: page.height < 680

    Keys.onReturnPressed: page.presenter.submitSignIn()

    function applyFocus() {
        if (page.presenter.signInFocus === "email")
            emailField.forceActiveFocus()
        else if (page.presenter.signInFocus === "password")
            passwordField.forceActiveFocus()
        else if (emailField.activeFocus || passwordField.activeFocus)
            page.forceActiveFocus()
    }

    Component.onCompleted: {
        page.presenter.applyInitialSignInFocus()
        page.applyFocus()
    }

    Connections {
        target: page.presenter
        function onSignInFocusChanged() { page.applyFocus() }
    }

    Item {
        objectName: page.presenter.focusMarkerIdentifier
        Accessible.name: objectName
        visible: false
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: page.isCompact ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: column
            x: (scroller.width - width) / 2
            width: Math.max(0, Math.min(scroller.width - 48, 448))
            // At least the page's height, so short content sits vertically centred.
            height: Math.max(page.height, implicitHeight)
            spacing: 0

            Item {
                Layout.fillHeight: true
                Layout.minimumHeight: page.isCompact ? 32 : 80
            }

            TavlinLogoMark {
                objectName: "auth-logo"
                Layout.alignment: Qt.AlignHCenter
                size: 40
                color: Theme.primaryText
            }

            Text {
                objectName: "auth-title"
                Accessible.name: objectName
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 20
                text: page.catalog.title
                color: Theme.primaryText
                font.pixelSize: 24
                font.bold: true
            }

            Text {
                objectName: "auth-subtitle"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 6
                text: page.catalog.subtitle
                color: Theme.tertiaryText
                font.pixelSize: 14
            }

            Rectangle {
                objectName: "auth-card"
                Accessible.name: objectName
                Layout.fillWidth: true
                Layout.topMargin: 32
                implicitHeight: card.implicitHeight + 64
                radius: 16
                color: Theme.canvas
                border.width: 1
                border.color: Theme.border

                ColumnLayout {
                    id: card
                    anchors.fill: parent
                    anchors.margins: 32
                    spacing: 0

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 7
                        Text {
                            text: page.catalog.email
                            color: Theme.secondaryText
                            font.pixelSize: 14
                            font.weight: Font.Medium
                        }
                        TextField {
                            id: emailField
                            objectName: "auth-email"
                            Accessible.name: objectName
                            Layout.fillWidth: true
                            text: page.presenter.email
                            placeholderText: page.catalog.emailPlaceholder
                            placeholderTextColor: Theme.placeholderText
                            color: Theme.primaryText
                            font.pixelSize: 14
                            leftPadding: 12
                            rightPadding: 12
                            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhEmailCharactersOnly
                            onTextEdited: page.presenter.email = text
                            onAccepted: page.presenter.focusPasswordField()
                            // The password follows the e-mail, ahead of the links between them.
                            KeyNavigation.tab: passwordField
                            onActiveFocusChanged: page.presenter.fieldFocusChanged("email", activeFocus)
                            background: Rectangle {
                                implicitHeight: 40
                                radius: 8
                                color: Theme.canvas
                                border.width: 1
                                border.color: page.presenter.emailErrorText.length > 0
                                              ? Qt.rgba(Theme.fieldError.r, Theme.fieldError.g,
                                                        Theme.fieldError.b, emailField.activeFocus ? 1 : 0.4)
                                              : emailField.activeFocus ? Theme.knockout : Theme.border
                            }
                        }
                        Text {
                            objectName: "auth-email-error"
                            Accessible.name: objectName
                            Accessible.description: text
                            visible: text.length > 0
                            text: page.presenter.emailErrorText
                            color: Theme.fieldError
                            font.pixelSize: 12
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 16
                        spacing: 7
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                text: page.catalog.password
                                color: Theme.secondaryText
                                font.pixelSize: 14
                                font.weight: Font.Medium
                            }
                            Item {
                                Layout.fillWidth: true
                            }
                            TextLink {
                                id: forgotPasswordLink
                                objectName: "auth-forgot-password"
                                text: page.catalog.forgotPassword
                                tint: Theme.knockout
                                pixelSize: 13
                                onClicked: page.presenter.openForgotPasswordPage()
                                // Reached from the password field, and on to what follows that field.
                                KeyNavigation.backtab: passwordField
                                Keys.onTabPressed: (event) => {
                                    const next = passwordField.nextItemInFocusChain(true)
                                    if (next && next !== forgotPasswordLink)
                                        next.forceActiveFocus(Qt.TabFocusReason)
                                    event.accepted = true
                                }
                            }
                        }
                        TextField {
                            id: passwordField
                            objectName: "auth-password"
                            Accessible.name: objectName
                            Layout.fillWidth: true
                            text: page.presenter.password
                            echoMode: TextInput.Password
                            placeholderText: page.catalog.passwordHint
                            placeholderTextColor: Theme.placeholderText
                            color: Theme.primaryText
                            font.pixelSize: 14
                            leftPadding: 12
                            rightPadding: 12
                            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                            onTextEdited: page.presenter.password = text
                            onAccepted: page.presenter.submitSignIn()
                            KeyNavigation.backtab: emailField
                            // The link beside the password's label comes after the password.
                            KeyNavigation.tab: forgotPasswordLink
                            onActiveFocusChanged: page.presenter.fieldFocusChanged("password", activeFocus)
                            background: Rectangle {
                                implicitHeight: 40
                                radius: 8
                                color: Theme.canvas
                                border.width: 1
                                border.color: page.presenter.passwordErrorText.length > 0
                                              ? Qt.rgba(Theme.fieldError.r, Theme.fieldError.g,
                                                        Theme.fieldError.b, passwordField.activeFocus ? 1 : 0.4)
                                              : passwordField.activeFocus ? Theme.knockout : Theme.border
                            }
                        }
                        Text {
                            objectName: "auth-password-error"
                            Accessible.name: objectName
                            Accessible.description: text
                            visible: text.length > 0
                            text: page.presenter.passwordErrorText
                            color: Theme.fieldError
                            font.pixelSize: 12
                        }
                    }

                    Rectangle {
                        objectName: "auth-website-handoff-failure"
                        Accessible.name: objectName
                        Accessible.description: page.presenter.handoffFailureText
                        visible: page.presenter.handoffFailureText.length > 0
                        Layout.fillWidth: true
                        Layout.topMargin: 16
                        implicitHeight: handoff.implicitHeight + 24
                        radius: 8
                        color: Theme.errorBackground
                        RowLayout {
                            id: handoff
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 10
                            SymbolGlyph {
                                symbol: "exclamationmark.triangle"
                                tint: Theme.errorForeground
                                size: 16
                            }
                            Text {
                                Layout.fillWidth: true
                                text: page.presenter.handoffFailureText
                                color: Theme.errorForeground
                                font.pixelSize: 12
                                wrapMode: Text.WordWrap
                            }
                            TextLink {
                                objectName: "auth-website-handoff-retry"
                                Layout.leftMargin: 8
                                text: page.catalog.retryWebsiteHandoff
                                tint: Theme.knockout
                                pixelSize: 12
                                onClicked: page.presenter.retryAuthWebsiteHandoff()
                            }
                        }
                    }

                    Rectangle {
                        objectName: "auth-error-message"
                        Accessible.name: objectName
                        Accessible.description: page.presenter.messageText
                        visible: page.presenter.messageText.length > 0
                        Layout.fillWidth: true
                        Layout.topMargin: 16
                        implicitHeight: message.implicitHeight + 24
                        radius: 10
                        color: Theme.errorBackground
                        RowLayout {
                            id: message
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 8
                            SymbolGlyph {
                                Layout.alignment: Qt.AlignTop
                                symbol: "exclamationmark.circle"
                                tint: Theme.errorForeground
                                size: 15
                            }
                            Text {
                                objectName: "auth-error-message-text"
                                Layout.fillWidth: true
                                text: page.presenter.messageText
                                color: Theme.errorForeground
                                font.pixelSize: 13
                                wrapMode: Text.WordWrap
                            }
                        }
                    }

                    TavlinAuthPrimaryButton {
                        Layout.fillWidth: true
                        Layout.topMargin: 24
                        title: page.presenter.submitTitle
                        identifier: "auth-submit"
                        theme: page.settings.theme
                        fullWidth: true
                        isEnabled: !page.presenter.isLoginInFlight
                        onAction: page.presenter.submitSignIn()
                    }

                    RowLayout {
                        objectName: "auth-create-account-row"
                        Accessible.name: objectName
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 20
                        spacing: 4
                        Text {
                            text: page.catalog.noAccount
                            color: Theme.tertiaryText
                            font.pixelSize: 14
                        }
                        TextLink {
                            objectName: "auth-create-account"
                            text: page.catalog.createAccount
                            tint: Theme.knockout
                            pixelSize: 14
                            onClicked: page.presenter.openCreateAccountPage()
                        }
                    }
                }
            }

            Item {
                Layout.fillHeight: true
                Layout.minimumHeight: page.isCompact ? 32 : 80
            }
        }
    }

    RowLayout {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        spacing: 10

        AbstractButton {
            id: themeToggle
            objectName: "auth-theme-toggle"
            Accessible.name: objectName
            Accessible.description: page.presenter.themeToggleLabel
            implicitWidth: 28
            implicitHeight: 28
            onClicked: page.settings.toggleTheme()
            contentItem: Item {
                SymbolGlyph {
                    anchors.centerIn: parent
                    symbol: page.presenter.themeToggleSymbol
                    tint: Theme.secondaryText
                    size: 18
                }
            }
            background: Rectangle {
                radius: 6
                color: themeToggle.hovered ? Theme.hover : "transparent"
            }
        }

        TextLink {
            objectName: "auth-locale-toggle"
            text: page.presenter.localeToggleLabel
            tint: Theme.secondaryText
            pixelSize: 13
            onClicked: page.settings.toggleLocale()
        }
    }
}
