import QtQuick
import QtQuick.Layouts
import Tavlin.Ui.Home
import Tavlin.Ui.Shell

// The home route: the e-mail verification banner while the account's address is unconfirmed, then the home
// screen, or the plain project list of a model without a home dashboard.
ColumnLayout {
    id: home
    required property ContentView rootView
    // The home screen's presenter over the model's dashboard; none until the root view has its hosts.
    readonly property WebsiteHomeViewPresenter homePresenter: home.rootView.hosts !== null ? home.rootView.hosts.home : null

    objectName: "website-home-route"
    spacing: 14

    Repeater {
        model: home.rootView.showsEmailVerificationBanner ? 1 : 0
        delegate: DesktopEmailVerificationBanner {
            presenter: home.rootView.emailVerificationBanner // qmllint disable unqualified
            Layout.fillWidth: true
        }
    }
    Item {
        objectName: "website-home-screen"
        visible: home.rootView.hasWebsiteHome
        Layout.fillWidth: true
        Layout.fillHeight: home.rootView.hasWebsiteHome

        Repeater {
            model: home.rootView.hasWebsiteHome && home.homePresenter !== null ? 1 : 0
            delegate: WebsiteHomeView {
                width: parent ? parent.width : 0
                height: parent ? parent.height : 0
                presenter: home.homePresenter // qmllint disable unqualified
                updateSafety: home.rootView.updateSafety // qmllint disable unqualified
                reducesMotion: home.rootView.reducesMotion // qmllint disable unqualified
            }
        }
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
