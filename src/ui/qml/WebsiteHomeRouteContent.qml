import QtQuick
import QtQuick.Layouts
import Tavlin.Ui

// The home route: the e-mail verification banner while the account's address is unconfirmed, then the home
// screen, or the plain project list of a model without a home dashboard.
ColumnLayout {
    id: home
    required property ContentView rootView
    // The home screen over the model's dashboard; the route shows nothing in its place while it is null.
    property Component homeScreen: null

    objectName: "website-home-route"
    spacing: 14

    Repeater {
        model: home.rootView.showsEmailVerificationBanner ? 1 : 0
        delegate: DesktopEmailVerificationBanner {
            presenter: home.rootView.emailVerificationBanner // qmllint disable unqualified
            Layout.fillWidth: true
        }
    }
    Loader {
        objectName: "website-home-screen"
        active: home.rootView.hasWebsiteHome
        sourceComponent: home.homeScreen
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
    Repeater {
        model: home.rootView.hasWebsiteHome ? 0 : 1
        delegate: WebsiteHomeFallbackContent {
            rootView: home.rootView // qmllint disable unqualified
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
