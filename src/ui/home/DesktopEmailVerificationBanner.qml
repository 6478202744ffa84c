import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavlin.Ui.Presentation
import Tavlin.Ui.Home

// Asks the signed-in user to confirm the e-mail address and offers to send the e-mail again. The
// presenter decides when it shows and when the button is enabled.
Rectangle {
    id: banner
    required property DesktopEmailVerificationBannerPresenter presenter

    objectName: "account-email-verification-banner"
    Accessible.role: Accessible.Grouping
    Accessible.name: banner.objectName
    visible: banner.presenter.isPresented
    implicitWidth: row.implicitWidth + 28
    implicitHeight: row.implicitHeight + 28
    radius: 10
    color: banner.presenter.fillColor
    border.color: banner.presenter.strokeColor
    border.width: 1

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12

        TavlinWebsiteGlyph {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 18
            implicitHeight: 18
            role: "mail"
            size: 18
            rendering: "outline"
            color: banner.presenter.accentColor
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            spacing: 3
            Text {
                text: banner.presenter.title
                color: banner.presenter.titleColor
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "account-email-verification-detail"
                text: banner.presenter.detail
                color: banner.presenter.detailColor
                font.pixelSize: 13
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 12
        }
        BusyIndicator {
            objectName: "account-resend-verification-progress"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 16
            implicitHeight: 16
            visible: banner.presenter.showsProgress
            running: banner.presenter.showsProgress
        }
        Button {
            id: resendButton
            objectName: "account-resend-verification"
            Layout.alignment: Qt.AlignVCenter
            text: banner.presenter.resendTitle
            enabled: banner.presenter.isResendEnabled
            focusPolicy: Qt.StrongFocus
            font.pixelSize: 13
            Accessible.role: Accessible.Button
            Accessible.name: resendButton.objectName
            Accessible.description: resendButton.text
            onClicked: banner.presenter.resend()
        }
    }
}
