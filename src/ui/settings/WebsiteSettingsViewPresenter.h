/*
 * Computes what a settings page in QML shows and takes in what its buttons ask for. Apart from the
 * inputs handed in through setters, the getters derive their values on demand, so a derived text,
 * colour or button state has no field of its own. publishChanges() closes the loop: it compares
 * the properties with the copies in m_published and emits the matching signals, after which
 * bindings read the getters again. A change that is not followed by publishChanges() therefore
 * stays unseen by the bindings. Actions run the other way, through the invokable methods and the
 * two request signals.
 */
#pragma once

#include "core/PublishedValue.h"
#include "media/AudioUploadFailure.h"
#include "ui/common/TextButtonControl.h"
#include "ui/common/WebsiteHandoffOwner.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinSettingsCatalog.h"
#include "ui/presentation/TavlinThemePalette.h"
#include "ui/presentation/TavlinWebsiteHandoff.h"
#include "ui/settings/DesktopSettingsRuntime.h"
#include "ui/settings/DesktopSettingsStrings.h"
#include "ui/settings/TavlinUpdaterPresentation.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>
#include <stop_token>

namespace tavlin {

using SettingsWebsiteHandoffOwner = WebsiteHandoffOwner<TavlinWebsiteHandoff>;

// The about card's status line for an update state when no updater is running.
QString desktopUpdateStatusText(const DesktopUpdateState &state, const DesktopSettingsStrings &strings);
// "authenticationRequired" and the other reasons' names; none for anything else.
std::optional<AudioUploadFailureReason> audioUploadFailureReasonFromRawValue(const QString &text);

// The settings page: its header, the website hand-off failure banner, the preferences,
// connectors, account, services and about cards. Everything is a function of the presentation
// settings, the settings runtime, the hand-off owner and the page's inputs; website pages open
// only through the hand-off owner.
class WebsiteSettingsViewPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        tavlin::TavlinPresentationSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(tavlin::DesktopSettingsRuntime *desktopRuntime READ desktopRuntime WRITE setDesktopRuntime
                   NOTIFY desktopRuntimeChanged)
    // A settings hand-off owner of the root view; without one the page keeps its own.
    Q_PROPERTY(
        QObject *handoffOwner READ handoffOwnerObject WRITE setHandoffOwnerObject NOTIFY handoffOwnerChanged)
    Q_PROPERTY(tavlin::TavlinUpdaterPresentation *updater READ updater WRITE setUpdater NOTIFY updaterChanged)
    Q_PROPERTY(bool hasUpdater READ hasUpdater NOTIFY hasUpdaterChanged)
    Q_PROPERTY(bool hasOpenProject READ hasOpenProject WRITE setHasOpenProject NOTIFY hasOpenProjectChanged)
    // A reason's name, empty without a failure.
    Q_PROPERTY(QString audioUploadFailure READ audioUploadFailure WRITE setAudioUploadFailure NOTIFY
                   audioUploadFailureChanged)
    Q_PROPERTY(bool hasConnectorOpener READ hasConnectorOpener WRITE setHasConnectorOpener NOTIFY
                   hasConnectorOpenerChanged)

    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString description READ description NOTIFY descriptionChanged)
    Q_PROPERTY(bool hasHandoffFailure READ hasHandoffFailure NOTIFY hasHandoffFailureChanged)
    Q_PROPERTY(QString handoffFailureTitle READ currentHandoffFailureTitle NOTIFY handoffFailureTitleChanged)
    Q_PROPERTY(QString handoffFailureBody READ handoffFailureBody NOTIFY handoffFailureBodyChanged)
    Q_PROPERTY(QColor handoffFailureBorder READ handoffFailureBorder NOTIFY handoffFailureBorderChanged)
    Q_PROPERTY(tavlin::TextButtonControl retryControl READ retryControl NOTIFY retryControlChanged)

    Q_PROPERTY(QString preferencesTitle READ preferencesTitle NOTIFY preferencesTitleChanged)
    Q_PROPERTY(QString themeLabel READ themeLabel NOTIFY themeLabelChanged)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY languageLabelChanged)
    Q_PROPERTY(
        tavlin::TextButtonControl lightThemeControl READ lightThemeControl NOTIFY lightThemeControlChanged)
    Q_PROPERTY(
        tavlin::TextButtonControl darkThemeControl READ darkThemeControl NOTIFY darkThemeControlChanged)
    Q_PROPERTY(tavlin::TextButtonControl englishControl READ englishControl NOTIFY englishControlChanged)
    Q_PROPERTY(tavlin::TextButtonControl russianControl READ russianControl NOTIFY russianControlChanged)

    Q_PROPERTY(QString connectorsTitle READ connectorsTitle NOTIFY connectorsTitleChanged)
    Q_PROPERTY(QString connectorsText READ connectorsText NOTIFY connectorsTextChanged)
    Q_PROPERTY(tavlin::TextButtonControl connectEditorControl READ connectEditorControl NOTIFY
                   connectEditorControlChanged)

    Q_PROPERTY(QString accountTitle READ accountTitle NOTIFY accountTitleChanged)
    Q_PROPERTY(QString accountHeadline READ accountHeadline NOTIFY accountHeadlineChanged)
    Q_PROPERTY(QString accountLine READ accountLine NOTIFY accountLineChanged)
    Q_PROPERTY(tavlin::TextButtonControl manageAccountControl READ manageAccountControl NOTIFY
                   manageAccountControlChanged)
    Q_PROPERTY(tavlin::TextButtonControl signOutControl READ signOutControl NOTIFY signOutControlChanged)
    Q_PROPERTY(QString servicesTitle READ servicesTitle NOTIFY servicesTitleChanged)
    // Maps {role, title, line, markerIdentifier, page, control}.
    Q_PROPERTY(QVariantList serviceRows READ serviceRows NOTIFY serviceRowsChanged)

    Q_PROPERTY(QString aboutTitle READ aboutTitle NOTIFY aboutTitleChanged)
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY versionLineChanged)
    Q_PROPERTY(QString updateStatusText READ updateStatusText NOTIFY updateStatusTextChanged)
    Q_PROPERTY(tavlin::TextButtonControl checkForUpdatesControl READ checkForUpdatesControl NOTIFY
                   checkForUpdatesControlChanged)
    Q_PROPERTY(tavlin::TextButtonControl reportControl READ reportControl NOTIFY reportControlChanged)

public:
    static constexpr qreal largestColumnWidth = 1040;
    // Two groups of 224 with one gap of 32 need 224 + 32 + 224 = 480, so changing either
    // preference constant changes the width that a row of both takes up.
    static constexpr qreal preferenceGroupWidth = 224;
    static constexpr qreal preferenceGroupSpacing = 32;

    // QML creates the element without arguments and assigns the inputs afterwards, so bindings can
    // read the getters while the settings, the runtime and the updater are still null.
    explicit WebsiteSettingsViewPresenter(QObject *parent = nullptr);
    ~WebsiteSettingsViewPresenter() override;

    // Null until settings are handed in, and null again once that object is destroyed, because the
    // field is a QPointer. The QPointer gives no ownership, so callers must not keep the returned
    // pointer across a point where the object may go away.
    TavlinPresentationSettings *settings() const { return m_settings; }
    void setSettings(TavlinPresentationSettings *settings);
    DesktopSettingsRuntime *desktopRuntime() const { return m_runtime; }
    void setDesktopRuntime(DesktopSettingsRuntime *runtime);
    // The owner in use: the given one, or the page's own.
    SettingsWebsiteHandoffOwner &handoffOwner() const;
    // Returns only what was handed in. Null here means that the page works through its own owner,
    // so code that has to act on an owner calls handoffOwner() instead.
    QObject *handoffOwnerObject() const { return m_handoffOwner; }
    void setHandoffOwnerObject(QObject *owner);
    // The typed way in for C++ callers. The property setter accepts a plain QObject, so there the
    // compiler cannot tell whether the object is a settings hand-off owner.
    void setHandoffOwner(SettingsWebsiteHandoffOwner *owner) { setHandoffOwnerObject(owner); }
    TavlinUpdaterPresentation *updater() const { return m_updater; }
    void setUpdater(TavlinUpdaterPresentation *updater);
    // Reads the QPointer, so it turns false by itself when the updater is destroyed. Bindings do
    // not learn of that until hasUpdaterChanged() is emitted.
    bool hasUpdater() const { return m_updater != nullptr; }
    bool hasOpenProject() const { return m_hasOpenProject; }
    void setHasOpenProject(bool open);
    // The reason travels as text, which QML can assign directly.
    // audioUploadFailureReasonFromRawValue() turns such a name into the enum and gives nullopt for
    // an unknown one.
    QString audioUploadFailure() const { return m_audioUploadFailure; }
    void setAudioUploadFailure(const QString &reason);
    bool hasConnectorOpener() const { return m_hasConnectorOpener; }
    void setHasConnectorOpener(bool has);

    TavlinPresentationLocale locale() const;
    // Hands out a reference, so the catalogue has to outlive the call. The text getters below copy
    // a single QString out of it, which shares the data and stays valid after a change of locale.
    const TavlinSettingsCatalog &strings() const;
    // Builds a new object for the current locale on each call. Getters that read a field from it
    // must return the QString by value, because a reference would point into a temporary that ends
    // with the expression.
    DesktopSettingsStrings desktopStrings() const { return DesktopSettingsStrings(locale()); }
    const TavlinThemePalette &palette() const;

    QString title() const { return strings().title; }
    QString description() const { return strings().description; }
    // Asks the owner in use at that moment, so replacing the owner can change the answer without a
    // new failure having happened.
    bool hasHandoffFailure() const { return handoffOwner().failure().has_value(); }
    // Can be asked about a given page, whereas a property getter takes no argument; that is why
    // the handoffFailureTitle property reads currentHandoffFailureTitle().
    QString handoffFailureTitle(TavlinWebsiteHandoff page) const;
    QString currentHandoffFailureTitle() const;
    // The text does not depend on the failed page or on there being a failure at all, so the
    // banner's visibility has to hang on hasHandoffFailure and not on an empty body.
    QString handoffFailureBody() const { return strings().websiteHandoffFailureBody; }
    // The error colour at a third of its strength.
    QColor handoffFailureBorder() const;
    TextButtonControl retryControl() const;

    QString preferencesTitle() const { return desktopStrings().desktopPreferencesTitle; }
    QString themeLabel() const { return strings().theme; }
    QString languageLabel() const { return strings().language; }
    TextButtonControl lightThemeControl() const;
    TextButtonControl darkThemeControl() const;
    TextButtonControl englishControl() const;
    TextButtonControl russianControl() const;

    QString connectorsTitle() const { return desktopStrings().connectorsTitle; }
    QString connectorsText() const;
    TextButtonControl connectEditorControl() const;

    QString accountTitle() const { return strings().account; }
    QString accountHeadline() const;
    QString accountLine() const;
    TextButtonControl manageAccountControl() const;
    TextButtonControl signOutControl() const;
    QString servicesTitle() const;
    // The rows are a plain list of maps without per-row notification. A change in one row
    // publishes the whole list again, and a QML view that uses it as its model rebuilds its
    // delegates.
    QVariantList serviceRows() const;

    QString aboutTitle() const { return desktopStrings().aboutTitle; }
    QString versionLine() const;
    QString updateStatusText() const;
    TextButtonControl checkForUpdatesControl() const;
    TextButtonControl reportControl() const;

    // The content column's width for the width offered to the page.
    Q_INVOKABLE static qreal columnWidth(qreal offeredWidth);
    // Whether the two preference groups fit side by side.
    Q_INVOKABLE static bool preferencesSideBySide(qreal offeredWidth);

    Q_INVOKABLE void chooseTheme(const QString &theme);
    Q_INVOKABLE void chooseLocale(const QString &locale);
    // Raises the root view's connector sheet when it offers one, else the page's own on fresh
    // detection.
    Q_INVOKABLE void connectEditor();
    // Starts the update check and returns at once.
    Q_INVOKABLE void checkForUpdates();
    // Describes the current problem to the runtime and raises the report sheet.
    Q_INVOKABLE void openReport();
    // Not invokable, so QML goes through openWebsitePageAt() with a number. Reordering the pages
    // behind that number changes which page a number written in QML opens.
    void openWebsitePage(TavlinWebsiteHandoff page);
    // Takes the page's position in the hand-off pages.
    Q_INVOKABLE void openWebsitePageAt(int page);
    // Opens the failed page's recorded address again.
    Q_INVOKABLE void retryFailedHandoff();
    Q_INVOKABLE void signOut();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    // What the bindings last heard, with one entry for each property in the order of the
    // declarations above. A new property needs a notify signal, an entry here and its comparison
    // in publishChanges(); without the last two its signal is not emitted from there.
    struct PublishedValues
    {
        // The pointer entries serve to detect a change. Unlike the QPointer fields they are not
        // cleared when the object dies, so a remembered address must not be dereferenced.
        PublishedValue<tavlin::TavlinPresentationSettings *> settings;
        PublishedValue<tavlin::DesktopSettingsRuntime *> desktopRuntime;
        PublishedValue<QObject *> handoffOwner;
        PublishedValue<tavlin::TavlinUpdaterPresentation *> updater;
        PublishedValue<bool> hasUpdater;
        PublishedValue<bool> hasOpenProject;
        PublishedValue<QString> audioUploadFailure;
        PublishedValue<bool> hasConnectorOpener;
        PublishedValue<QString> title;
        PublishedValue<QString> description;
        PublishedValue<bool> hasHandoffFailure;
        PublishedValue<QString> handoffFailureTitle;
        PublishedValue<QString> handoffFailureBody;
        PublishedValue<QColor> handoffFailureBorder;
        // Publishing on a difference relies on the equality of TextButtonControl. A visible part
        // of the button that this equality left out could change without a signal.
        PublishedValue<tavlin::TextButtonControl> retryControl;
        PublishedValue<QString> preferencesTitle;
        PublishedValue<QString> themeLabel;
        PublishedValue<QString> languageLabel;
        PublishedValue<tavlin::TextButtonControl> lightThemeControl;
        PublishedValue<tavlin::TextButtonControl> darkThemeControl;
        PublishedValue<tavlin::TextButtonControl> englishControl;
        PublishedValue<tavlin::TextButtonControl> russianControl;
        PublishedValue<QString> connectorsTitle;
        PublishedValue<QString> connectorsText;
        PublishedValue<tavlin::TextButtonControl> connectEditorControl;
        PublishedValue<QString> accountTitle;
        PublishedValue<QString> accountHeadline;
        PublishedValue<QString> accountLine;
        PublishedValue<tavlin::TextButtonControl> manageAccountControl;
        PublishedValue<tavlin::TextButtonControl> signOutControl;
        PublishedValue<QString> servicesTitle;
        // Compared as a list, so the order of the rows counts as well as their contents.
        PublishedValue<QVariantList> serviceRows;
        PublishedValue<QString> aboutTitle;
        PublishedValue<QString> versionLine;
        PublishedValue<QString> updateStatusText;
        PublishedValue<tavlin::TextButtonControl> checkForUpdatesControl;
        PublishedValue<tavlin::TextButtonControl> reportControl;
    };
    PublishedValues m_published;

Q_SIGNALS:
    // Belongs to no property. A C++ listener can connect to this one signal instead of the
    // separate ones, and since it comes last, the property signals of the same round have already
    // gone out.
    void changed();
    // QML evaluates a binding again on the notify signal of the property it reads. This signal
    // alone does not refresh title or the theme buttons, even though they depend on the settings;
    // each of those needs its own.
    void settingsChanged();
    void desktopRuntimeChanged();
    void handoffOwnerChanged();
    void updaterChanged();
    void hasUpdaterChanged();
    void hasOpenProjectChanged();
    void audioUploadFailureChanged();
    void hasConnectorOpenerChanged();
    void titleChanged();
    void descriptionChanged();
    void hasHandoffFailureChanged();
    void handoffFailureTitleChanged();
    void handoffFailureBodyChanged();
    void handoffFailureBorderChanged();
    void retryControlChanged();
    void preferencesTitleChanged();
    void themeLabelChanged();
    void languageLabelChanged();
    void lightThemeControlChanged();
    void darkThemeControlChanged();
    void englishControlChanged();
    void russianControlChanged();
    void connectorsTitleChanged();
    void connectorsTextChanged();
    void connectEditorControlChanged();
    void accountTitleChanged();
    void accountHeadlineChanged();
    void accountLineChanged();
    void manageAccountControlChanged();
    void signOutControlChanged();
    void servicesTitleChanged();
    void serviceRowsChanged();
    void aboutTitleChanged();
    void versionLineChanged();
    void updateStatusTextChanged();
    void checkForUpdatesControlChanged();
    void reportControlChanged();
    // These two are requests and not property notifications. They carry no value and leave no
    // state behind, so one emitted while nothing is connected is lost.
    void openConnectorsRequested();
    void signOutRequested();

private:
    // The two flags are easy to swap: control(title, identifier, false) gives an enabled button
    // that is not selected, while a disabled one needs the fourth argument, as in control(title,
    // identifier, false, false).
    TextButtonControl control(const QString &title, const QString &identifier, bool selected = false,
                              bool enabled = true) const;

    QPointer<TavlinPresentationSettings> m_settings;
    QPointer<DesktopSettingsRuntime> m_runtime;
    // Held as a bare QObject, so typed use needs a cast to SettingsWebsiteHandoffOwner first. It
    // becomes null when the given owner is destroyed.
    QPointer<QObject> m_handoffOwner;
    // Has no default value, so the constructor must set it before handoffOwner() can fall back on
    // it. It is a raw pointer, and nothing resets it if the object is deleted.
    SettingsWebsiteHandoffOwner *m_ownHandoffOwner;
    QPointer<TavlinUpdaterPresentation> m_updater;
    bool m_hasOpenProject = false;
    QString m_audioUploadFailure;
    bool m_hasConnectorOpener = false;
    // Tokens taken from this source see a stop only after request_stop(). Destroying the source
    // does not request one, so ending work early takes an explicit call. A requested stop cannot
    // be withdrawn; further work needs a new source.
    std::stop_source m_stop;
};

} // namespace tavlin
