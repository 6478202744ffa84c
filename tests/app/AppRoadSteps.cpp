/*
 * Drives the application through its window, by clicks, keys and waits, from sign-in and project
 * creation through mixdown, transcript, generation and export. A step returns an empty
 * RoadStepFailure when it succeeded and otherwise a sentence saying what went wrong, usually
 * followed by the texts the window shows, so callers chain steps and stop at the first non-empty
 * result. Waiting goes mostly through waitForStep, which keeps the event loop turning while it
 * polls a condition. Steps share no state beyond the app itself, so each relies on the stage its
 * predecessor left open. EditorDesktop builds a private desktop whose entries write down the files
 * they are asked to open, and the timeline export reads those records back.
 */
#include "AppRoadSteps.h"

#include "../integration/DevCloudProcess.h"
#include "RoadStallWatch.h"
#include "api/NetworkSession.h"
#include "content/TimelineEditorIdentity.h"
#include "engine/AudioTranscriptPlaybackOwner.h"
#include "media/TimelineRunningTime.h"
#include "support/EventTurns.h"
#include "support/ScopedEnvironment.h"
#include "ui/export/AudioExportTexts.h"
#include "ui/presentation/AudioStoryArcVersionsCatalog.h"
#include "ui/shell/ContentView.h"
#include "ui/transcript/AudioSpeakerIdentityCatalog.h"
#include "ui/transcript/AudioTranscriptStudioStageCopy.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavlin::test {

// The launch talks to the given cloud over loopback. With verified false the team is an empty
// view, and that is what the unverified-build test is then asked about.
AppLaunch localRunLaunch(const DevCloudProcess &cloud, bool verified, const QString &keychainSuffix)
{
    AppLaunch launch;
    const std::string_view team = verified ? localRunTeam : std::string_view();
    // The callback copies the view and not its characters, so the text behind localRunTeam has to
    // outlive the launch.
    launch.identity = makeRuntimeIdentityPolicy(
        std::nullopt, [team] { return isUnverifiedBuild(team, QCoreApplication::applicationFilePath()); },
        TavlinRuntimeAPIEndpoint::loopback(cloud.baseUrl()));
    // The suffix is added only where the policy names a keychain service; a policy without one
    // stays without one.
    if (launch.identity.keychainService)
        *launch.identity.keychainService += keychainSuffix;
    // The path is encoded here and captured by value, so the factory can still be called once the
    // cloud reference is out of scope. Each call makes a new session that also accepts the cloud's
    // own certificate authority.
    const QByteArray ca = QFile::encodeName(cloud.caCertificatePath());
    launch.factories.transferSession = [ca] {
        return std::make_shared<NetworkSession>(extraCertificateAuthorities("loopback", ca.toStdString()));
    };
    launch.harness = false;
    return launch;
}

// Returns the app even when showing its window failed. The error is only logged, and the next step
// that waits for something in the window then reports the failure.
std::unique_ptr<TavlinApp> startShown(AppLaunch launch)
{
    // The object lives until the function returns, so one bound covers launching and showing
    // together.
    const RoadStallWatch::Step step(u"the window did not launch and show"_s,
                                    std::chrono::milliseconds(roadStepBound));
    auto app = launchApp(std::move(launch));
    QString error;
    if (!app->showWindow(&error))
        qWarning() << error;
    return app;
}

namespace {

// Walks the item tree depth first, parents before children and siblings in childItems order. That
// order matters: confirmSpeakerNames pairs the fields it finds with names by position. A name met
// twice is kept once, at its first place.
void collectShownNames(QQuickItem *root, const QString &prefix, QStringList &names)
{
    // An invisible item ends the walk for everything under it.
    if (!root || !root->isVisible())
        return;
    // An item without width is left out of the result, but its children are still visited, since a
    // zero-width wrapper can hold items that do show.
    if (root->objectName().startsWith(prefix) && root->width() > 0 && !names.contains(root->objectName()))
        names.append(root->objectName());
    for (QQuickItem *child : root->childItems())
        collectShownNames(child, prefix, names);
}

// Gathers texts in the same tree order as collectShownNames. An item that has no text property
// yields an empty string and is passed over.
void collectShownTexts(QQuickItem *root, QStringList &texts)
{
    if (!root || !root->isVisible())
        return;
    // Runs of white space become one space, so a label broken as "Mix", newline, "audio" is listed
    // as "Mix audio" and a failure message stays on one line.
    const QString text = root->property("text").toString().simplified();
    if (!text.isEmpty() && !texts.contains(text))
        texts.append(text);
    for (QQuickItem *child : root->childItems())
        collectShownTexts(child, texts);
}

// A missing item counts as not focused, so a caller needs no lookup of its own first.
bool itemHasActiveFocus(TavlinApp &app, const QString &name)
{
    QQuickItem *item = windowItem(app, name);
    return item && item->hasActiveFocus();
}

bool everySourceFound(const AppModel &model)
{
    const QList<LocalMediaReference> &sources = model.localMediaSources();
    // all_of is true for an empty list, so without the first test a model that has no sources yet
    // would count as having found them all.
    return !sources.isEmpty() && std::ranges::all_of(sources, [](const LocalMediaReference &source) {
        return source.state == LocalMediaAvailability::available;
    });
}

// Fails a step at once, with what the window shows.
RoadStepFailure stepFailed(TavlinApp &app, const QString &what)
{
    return what + u"; the window shows: "_s + shownTexts(app);
}

} // namespace

// Polls until the control can take a click and then clicks once. Both halves can fail: the control
// may never become ready, or it may refuse the click although it was ready a moment before, and
// the two messages tell these apart.
RoadStepFailure clickWhenReady(TavlinApp &app, const QString &name, int boundMs)
{
    if (RoadStepFailure failure = waitForStep(
            app, [&] { return canClick(app, name); }, boundMs, name + u" could not be clicked"_s);
        !failure.isEmpty())
        return failure;
    // The watch inside waitForStep ended when that call returned. The click gets its own because
    // its handlers can run inside clickOn and hold it up.
    const RoadStallWatch::Step step(name + u" did not take the click"_s, std::chrono::milliseconds(boundMs));
    if (!clickOn(app, name))
        return stepFailed(app, name + u" did not take the click"_s);
    return {};
}

namespace {

// Waits for the named item to be shown.
RoadStepFailure waitUntilShown(TavlinApp &app, const QString &name, const QString &what,
                               int boundMs = roadStepBound)
{
    return waitForStep(
        app, [&] { return isShown(app, name); }, boundMs, what);
}

// Clicks the named control once it takes a click, then waits for the item it opens.
RoadStepFailure clickUntilShown(TavlinApp &app, const QString &control, const QString &shown,
                                const QString &what)
{
    if (RoadStepFailure failure = clickWhenReady(app, control); !failure.isEmpty())
        return failure;
    return waitUntilShown(app, shown, what);
}

// Looks the stage up by name on every poll, so a stage that is rebuilt during the wait is still
// found.
RoadStepFailure waitForStageText(TavlinApp &app, const QString &stageName, const QString &text,
                                 int boundMs = roadStepBound)
{
    return waitForStep(
        app, [&] { return showsTextContaining(windowItem(app, stageName), text); }, boundMs,
        u"\""_s + text + u"\" did not show on "_s + stageName);
}

// The versions the rail lists, by identifier.
QStringList listedVersions(TavlinApp &app)
{
    // An item named "audio-versions-story-frame-abc" yields "abc". Only frames that are shown
    // count, so on a stage without the rail the list is empty, which generateToANewVersion has to
    // work around.
    const QString prefix = u"audio-versions-story-frame-"_s;
    QStringList versions;
    for (const QString &name : shownItemNames(app, prefix))
        versions.append(name.mid(prefix.size()));
    return versions;
}

// Looks once and does not wait. Callers first wait for a text the stage must show, since a stage
// that had not filled in yet would pass this check for nothing.
RoadStepFailure noActionIsNeededAbsent(TavlinApp &app)
{
    if (showsTextContaining(windowItem(app, u"audio-materials-stage"_s), u"No action is needed"_s))
        return stepFailed(app, u"the files stage says \"No action is needed\""_s);
    return {};
}

} // namespace

// Describes the window for failure messages. It also works without a window: the walk then starts
// from null, finds nothing and the result is "nothing".
QString shownTexts(TavlinApp &app)
{
    QStringList texts;
    collectShownTexts(app.window() ? app.window()->contentItem() : nullptr, texts);
    QString joined = texts.join(u" | "_s);
    // Texts beyond 800 characters are cut and marked with an ellipsis, so a full window does not
    // bury the failure's own sentence. A joined text of 1000 characters comes out as 801.
    constexpr qsizetype most = 800;
    if (joined.size() > most)
        joined = joined.left(most) + u"…"_s;
    return joined.isEmpty() ? u"nothing"_s : joined;
}

// Names come in the order of the item tree, without duplicates, and the list is empty when there
// is no window.
QStringList shownItemNames(TavlinApp &app, const QString &prefix)
{
    QStringList names;
    collectShownNames(app.window() ? app.window()->contentItem() : nullptr, prefix, names);
    return names;
}

// The condition is tested at once, so one that already holds costs no waiting, and then again
// between turns of event processing. It may therefore run many times, and conditions that store
// what they find must cope with being repeated. The same text names the step for the stall watch
// and opens the failure message.
RoadStepFailure waitForStep(TavlinApp &app, const std::function<bool()> &arrived, int boundMs,
                            const QString &what)
{
    // qWaitFor looks at its deadline only between event turns and cannot end a handler that blocks
    // the thread. The watch around it carries a bound of its own, scaled from the same number.
    const RoadStallWatch::Step step(what, scaled(std::chrono::milliseconds(boundMs)));
    if (QTest::qWaitFor(arrived, boundMs))
        return {};
    // arg is applied to the literal alone, because the member call binds before the plus, so a
    // percent sign in the caller's text stays as it is. The division drops fractions: 10000 gives
    // "10 s" and 1500 gives "1 s".
    return stepFailed(app, what + u" within %1 s"_s.arg(boundMs / 1000));
}

RoadStepFailure closeWindow(TavlinApp &app)
{
    // The spy is attached before close() because the signal can be emitted during that call, and a
    // later spy would miss it.
    QSignalSpy ended(&app, &TavlinApp::windowEnded);
    app.window()->close();
    return waitForStep(
        app, [&] { return !ended.isEmpty(); }, roadStepBound, u"the window did not end"_s);
}

// Signs in by keyboard alone once the e-mail is typed: Tab moves to the password, Return submits.
// This also proves the page's focus order and its default action.
RoadStepFailure signInThroughThePage(TavlinApp &app, const DevCloudProcess &cloud)
{
    if (RoadStepFailure failure =
            waitUntilShown(app, u"auth-sign-in-page"_s, u"the sign-in page did not show"_s);
        !failure.isEmpty())
        return failure;
    if (!typeInto(app, u"auth-email"_s, cloud.email()))
        return stepFailed(app, u"the e-mail field took no typing"_s);
    QTest::keyClick(app.window(), Qt::Key_Tab);
    // The password is sent to whatever holds the focus, so it must not be typed until the password
    // field is known to have it.
    if (!itemHasActiveFocus(app, u"auth-password"_s))
        return stepFailed(app, u"Tab from the e-mail field did not reach the password field"_s);
    // Each character is narrowed to a single byte for keyClick, so the password has to be plain
    // ASCII.
    for (const QChar c : cloud.password())
        QTest::keyClick(app.window(), char(c.unicode()));
    QTest::keyClick(app.window(), Qt::Key_Return);
    return waitForStep(
        app, [&] { return app.rootView().isSignedIn(); }, roadStepBound, u"Return did not sign in"_s);
}

// Leaves the app on the new project's files stage. projectID may be null; otherwise it receives
// the identifier as soon as that stage is open, before the check that the dialog has gone.
RoadStepFailure createProjectThroughTheDialog(TavlinApp &app, const QString &title, QString *projectID)
{
    AppModel &model = app.model();
    if (RoadStepFailure failure = clickUntilShown(app, u"home-new-project"_s, u"project-create-dialog"_s,
                                                  u"the new-project dialog did not open"_s);
        !failure.isEmpty())
        return failure;
    if (!typeInto(app, u"project-create-title"_s, title))
        return stepFailed(app, u"the project title took no typing"_s);
    // The order counts: the type is chosen while the dialog is open, and the submit click then
    // creates the project.
    for (const QString &control : {u"project-type-documentary"_s, u"project-create-submit"_s})
        if (RoadStepFailure failure = clickWhenReady(app, control); !failure.isEmpty())
            return failure;
    // Waits for the stage and for the selection together, because the optional identifier is
    // dereferenced right after this.
    if (RoadStepFailure failure = waitForStep(
            app, [&] { return isShown(app, u"audio-materials-stage"_s) && model.selectedProjectID(); },
            roadStepBound, u"the new project's files stage did not open"_s);
        !failure.isEmpty())
        return failure;
    // Written without braces, a form QUuid::fromString reads back when openProjectOnStage or
    // signInToProject is given this identifier.
    if (projectID)
        *projectID = model.selectedProjectID()->toString(QUuid::WithoutBraces);
    // The stage can be visible behind the dialog, so its appearance alone does not prove that the
    // dialog closed.
    if (windowItem(app, u"project-create-dialog"_s) && isShown(app, u"project-create-dialog"_s))
        return stepFailed(app, u"the new-project dialog stayed open"_s);
    return {};
}

// openTimeline ends when the import is ready and the attachment idle. Whether the media the
// timeline refers to was found is a separate matter, so it is awaited here.
RoadStepFailure chooseTimeline(TavlinApp &app, const QString &path)
{
    if (RoadStepFailure failure = openTimeline(app, path); !failure.isEmpty())
        return failure;
    return waitForStep(
        app, [&] { return everySourceFound(app.model()); }, roadStepBound,
        u"the timeline's sources were not found"_s);
}

// The stage's next action frames the step: it must offer "Upload XML" before and "Mix audio"
// after. On both sides the stage must not claim that no action is needed, and that is looked at
// only after the expected text has shown.
RoadStepFailure uploadXML(TavlinApp &app)
{
    const QString stage = u"audio-materials-stage"_s;
    if (RoadStepFailure failure = waitForStageText(app, stage, u"Upload XML"_s); !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure = noActionIsNeededAbsent(app); !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure = clickWhenReady(app, u"audio-materials-xml-action"_s); !failure.isEmpty())
        return failure;
    // The model's upload state decides the end of the upload; the stage's wording is checked
    // afterwards, so a transfer that hangs and a stage that does not move on give different
    // messages.
    if (RoadStepFailure failure = waitForStep(
            app,
            [&] {
                return app.model().projectXMLUploadState().kind == ProjectXMLUploadState::Kind::completed;
            },
            roadStepBound, u"the XML upload did not complete"_s);
        !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure = waitForStageText(app, stage, u"Mix audio"_s); !failure.isEmpty())
        return failure;
    return noActionIsNeededAbsent(app);
}

// Runs from "Mix audio" to a transcript ready for review: mixdown, choice of language, then speech
// analysis. The same primary button starts both the mixdown and the analysis, so the stage's text
// has to be awaited before each click to know which of them it will start.
RoadStepFailure mixAndAnalyse(TavlinApp &app)
{
    AppModel &model = app.model();
    const QString stageName = u"audio-materials-stage"_s;
    QQuickItem *stage = windowItem(app, stageName);
    if (RoadStepFailure failure = waitForStageText(app, stageName, u"Mix audio"_s); !failure.isEmpty())
        return failure;

    // The mixdown, with its progress in the window.
    bool mixProgressShown = false;
    // Progress can come and go between two polls of a wait, so it is sampled at each change of the
    // model. The flag only ever turns on: one sighting is enough, and later changes cannot take it
    // back.
    const QMetaObject::Connection watchingMix = QObject::connect(&model, &AppModel::changed, &model, [&] {
        mixProgressShown = mixProgressShown || showsTextContaining(stage, u"Local mixdown: "_s) ||
                           showsTextContaining(stage, u"Preparing the audio"_s);
    });
    // The result is held instead of returned at once, because the connection's lambda refers to
    // locals of this function and must be disconnected on every way out.
    RoadStepFailure mixed = clickWhenReady(app, u"audio-materials-primary-action"_s);
    if (mixed.isEmpty())
        mixed = waitForStep(
            app, [&] { return model.materials().mixdown.kind == LocalAudioMixdownState::Kind::ready; },
            roadMixdownBound, u"the mixdown did not finish"_s);
    QObject::disconnect(watchingMix);
    if (!mixed.isEmpty())
        return mixed;
    // Checked only after a successful mixdown, so a mixdown that failed is reported as such and
    // not as missing progress.
    if (!mixProgressShown)
        return stepFailed(app, u"the mixdown ran without showing its progress"_s);

    // The language; then the prepared audio is ready to go up for analysis.
    if (RoadStepFailure failure =
            waitUntilShown(app, u"audio-materials-language-picker"_s, u"the language picker did not show"_s);
        !failure.isEmpty())
        return failure;
    // The picker is worked from the keyboard: it gets the focus as if by Tab, and one press of
    // Down makes a choice. Which language that is does not matter here, only that the model then
    // holds one.
    QQuickItem *picker = windowItem(app, u"audio-materials-language-picker"_s);
    picker->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(app.window(), Qt::Key_Down);
    if (RoadStepFailure failure = waitForStep(
            app, [&] { return model.selectedAudioUploadLanguage().has_value(); }, roadStepBound,
            u"the language picker chose no language"_s);
        !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure = waitForStageText(app, stageName, u"Start speech analysis"_s);
        !failure.isEmpty())
        return failure;
    // Waits for the button without clicking it, unlike clickWhenReady, so that the check and the
    // picture below catch the stage while it is ready and before the analysis changes it.
    if (RoadStepFailure failure = waitForStep(
            app, [&] { return canClick(app, u"audio-materials-primary-action"_s); }, roadStepBound,
            u"\"Start speech analysis\" could not be clicked"_s);
        !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure = noActionIsNeededAbsent(app); !failure.isEmpty())
        return failure;
    saveShot(app, u"road-ready-to-analyse"_s);

    // The prepared audio goes up for analysis until the transcript has arrived.
    if (!clickOn(app, u"audio-materials-primary-action"_s))
        return stepFailed(app, u"\"Start speech analysis\" did not take the click"_s);
    // Searches the whole window and not just the files stage, and has the longer bound because the
    // upload and the analysis both fall within it.
    return waitForStep(
        app, [&] { return showsTextContaining(app.window()->contentItem(), u"Review transcript"_s); },
        roadLongStepBound, u"\"Review transcript\" did not show"_s);
}

// Goes to the project by its route instead of by clicks. It returns once the stage has been asked
// for and does not wait for it to show, so a caller that needs the stage visible must wait itself.
RoadStepFailure openProjectOnStage(TavlinApp &app, const QString &projectID, AudioWorkspaceStage stage)
{
    ContentView &root = app.rootView();
    root.openWebsiteProject(QUuid::fromString(projectID));
    // Two waits in this order: first the route must lead to a project, then that project's audio
    // must be known. Only after both is the stage chosen explicitly.
    if (RoadStepFailure failure = waitForStep(
            app, [&] { return root.isRouteProjectResolved(); }, 10000,
            u"the project's route did not resolve"_s);
        !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure = waitForStep(
            app, [&] { return root.audioWorkspaceSnapshot().audioFileID.has_value(); }, 10000,
            u"the project's audio was not known"_s);
        !failure.isEmpty())
        return failure;
    root.workspaceRoute()->selectExplicitly(stage);
    return {};
}

// Passes only if the stage is still open after its playback has been prepared, and not merely
// because it appeared once.
RoadStepFailure openTranscriptStage(TavlinApp &app)
{
    if (RoadStepFailure failure =
            clickUntilShown(app, u"audio-workspace-next-step-transcript-button"_s,
                            u"audio-workspace-transcript-stage"_s, u"the transcript stage did not open"_s);
        !failure.isEmpty())
        return failure;
    // It stays: preparing its playback over the local mix must not close it again. The
    // preparation has ended once the player is available or has failed.
    const AudioTranscriptPlaybackOwner *playback = app.rootView().transcriptAudioPlayback();
    // A failed preparation counts as an end too: this step is about the stage staying open, not
    // about whether the audio can be played.
    const auto prepared = [playback] {
        return playback->loadState() == AudioTranscriptPlaybackLoadState::available ||
               playback->loadState() == AudioTranscriptPlaybackLoadState::failed;
    };
    // The wait also ends when the stage disappears, so a stage that closes is reported at once by
    // the check below and not after the full bound as a slow preparation.
    if (RoadStepFailure failure = waitForStep(
            app, [&] { return prepared() || !isShown(app, u"audio-workspace-transcript-stage"_s); },
            roadStepBound, u"the transcript stage's playback was not prepared"_s);
        !failure.isEmpty())
        return failure;
    // Work queued by the end of the preparation is delivered first, so a closing it causes is seen
    // by the check that follows.
    drainEvents();
    if (!isShown(app, u"audio-workspace-transcript-stage"_s))
        return stepFailed(app, u"the transcript stage closed again"_s);
    return {};
}

// Types and confirms one name per speaker, saves, then opens the sheet again to see that the names
// were kept. Names are matched to fields by position, so the list must hold exactly one name per
// speaker in the order the sheet shows them. On success the sheet is closed and the transcript
// shows the new names.
RoadStepFailure confirmSpeakerNames(TavlinApp &app, const QStringList &names, TavlinPresentationLocale locale)
{
    const QString stage = u"audio-workspace-transcript-stage"_s;
    // The phrase is built for the window's locale, since it is both looked for on the stage and
    // quoted in the failure message.
    const QString count = countPhrase(names.size(), CountPhraseKind::speakers, locale);
    const QString confirmed = AudioSpeakerIdentityCatalog::catalog(locale).confirmed;
    if (RoadStepFailure failure = waitForStageText(app, stage, count); !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure = clickWhenReady(app, u"audio-transcript-review-identities"_s);
        !failure.isEmpty())
        return failure;
    const QString namePrefix = u"audio-speaker-identity-name-"_s;
    QStringList fields;
    if (RoadStepFailure failure = waitForStep(
            app,
            [&] {
                // Refilled on each poll, so after the wait it holds the list that met the
                // condition. The equal sizes required here keep names[i] within range in the loop
                // further down.
                fields = shownItemNames(app, namePrefix);
                return isShown(app, u"audio-speaker-identity-close"_s) && fields.size() == names.size() &&
                       !isShown(app, u"audio-speaker-identity-busy"_s);
            },
            roadStepBound, u"the names and roles sheet did not list %1"_s.arg(count));
        !failure.isEmpty())
        return failure;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // What follows the prefix identifies the speaker: the field
        // "audio-speaker-identity-name-A" belongs to the button
        // "audio-speaker-identity-confirm-name-A".
        const QString speaker = fields[i].mid(namePrefix.size());
        if (!typeInto(app, fields[i], names[i]))
            return stepFailed(app, fields[i] + u" took no typing"_s);
        if (RoadStepFailure failure =
                clickWhenReady(app, u"audio-speaker-identity-confirm-name-"_s + speaker);
            !failure.isEmpty())
            return failure;
    }
    if (RoadStepFailure failure = clickWhenReady(app, u"audio-speaker-identity-save"_s); !failure.isEmpty())
        return failure;
    // The close button stands for the whole sheet; once it is no longer shown, the sheet counts as
    // closed.
    if (RoadStepFailure failure = waitForStep(
            app, [&] { return !isShown(app, u"audio-speaker-identity-close"_s); }, roadStepBound,
            u"the names and roles sheet did not close on saving"_s);
        !failure.isEmpty())
        return failure;
    // Opened again, the sheet shows each name as kept and confirmed.
    if (RoadStepFailure failure = clickWhenReady(app, u"audio-transcript-review-identities"_s);
        !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure = waitForStep(
            app,
            [&] {
                // While the sheet is busy its fields may not hold the saved names yet, so they are
                // not read until that has passed.
                if (!isShown(app, u"audio-speaker-identity-close"_s) ||
                    isShown(app, u"audio-speaker-identity-busy"_s))
                    return false;
                QStringList shown;
                for (const QString &field : shownItemNames(app, namePrefix))
                    shown.append(windowItem(app, field)->property("text").toString());
                // The whole lists are compared, so a missing, additional or swapped name fails as
                // well as a wrong one.
                return shown == names;
            },
            roadStepBound, u"the names and roles sheet did not show the saved names"_s);
        !failure.isEmpty())
        return failure;
    // Uses the fields noted at the first opening, so this also requires the speakers to keep their
    // identifiers over saving and reopening.
    for (const QString &field : fields) {
        const QString toggle = u"audio-speaker-identity-confirm-name-"_s + field.mid(namePrefix.size());
        if (!showsText(windowItem(app, toggle), confirmed))
            return stepFailed(app, toggle + u" does not read \""_s + confirmed + u"\""_s);
    }
    if (RoadStepFailure failure = clickWhenReady(app, u"audio-speaker-identity-close"_s); !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure = waitForStep(
            app, [&] { return !isShown(app, u"audio-speaker-identity-close"_s); }, roadStepBound,
            u"the names and roles sheet did not close"_s);
        !failure.isEmpty())
        return failure;
    // The transcript's speaker list and segment chips show the confirmed names, not the
    // transcription's labels.
    return waitForStep(
        app,
        [&] {
            QQuickItem *transcript = windowItem(app, stage);
            // Both halves are needed: a transcript still empty shows no "SPEAKER_" label either,
            // and the names could appear in one place while old labels remain in another.
            return !showsTextContaining(transcript, u"SPEAKER_"_s) &&
                   std::ranges::all_of(
                       names, [&](const QString &name) { return showsTextContaining(transcript, name); });
        },
        roadStepBound, u"the transcript does not show the confirmed names"_s);
}

// Waits for the review text in the given locale, confirms, and expects the approved state to take
// the place of the panel.
RoadStepFailure approveForGeneration(TavlinApp &app, TavlinPresentationLocale locale)
{
    const QString stage = u"audio-workspace-transcript-stage"_s;
    if (RoadStepFailure failure =
            waitForStageText(app, stage, AudioTranscriptStudioStageCopy::copy(locale).reviewExplanation);
        !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure =
            clickUntilShown(app, u"legacy-audio-approval-confirm"_s, u"legacy-audio-approval-approved"_s,
                            u"the transcript was not shown approved"_s);
        !failure.isEmpty())
        return failure;
    // Looked at once without waiting: the review and blocked panels must already be gone when the
    // approved state is seen.
    if (isShown(app, u"legacy-audio-approval-review"_s) || isShown(app, u"legacy-audio-approval-blocked"_s))
        return stepFailed(app, u"the approval panel stayed after the approval"_s);
    return {};
}

// The stage being open is not enough. The generator's button must show and the notice that the
// studio is unavailable must not, before settings can be chosen.
RoadStepFailure openComposeStage(TavlinApp &app)
{
    if (RoadStepFailure failure =
            clickUntilShown(app, u"audio-workspace-next-step-compose-button"_s,
                            u"audio-studio-compose-stage"_s, u"the compose stage did not open"_s);
        !failure.isEmpty())
        return failure;
    return waitForStep(
        app,
        [&] {
            return isShown(app, u"audio-studio-sticky-generate"_s) &&
                   !isShown(app, u"audio-studio-unavailable"_s);
        },
        roadStepBound, u"the compose stage did not offer its generator"_s);
}

// Clicks the controls in the order given and compares the summary only at the end, so the summary
// must describe the settings after the last choice. An empty list just checks the present summary.
RoadStepFailure chooseComposeSettings(TavlinApp &app, const QStringList &controls, const QString &summary)
{
    for (const QString &control : controls) {
        if (RoadStepFailure failure = clickWhenReady(app, control); !failure.isEmpty())
            return failure;
        // Each choice is written through the composer before the next one is made.
        QTest::qWait(100);
    }
    return waitForStep(
        app, [&] { return showsText(windowItem(app, u"generator-selection-summary"_s), summary); },
        roadStepBound, u"the compose summary did not read \""_s + summary + u"\""_s);
}

// Opens the speakers tab, checks that it lists as many speakers as expected, and makes sure the
// guarantee is on. It may be called when the guarantee is already on.
RoadStepFailure guaranteeEverySpeaker(TavlinApp &app, int count)
{
    if (RoadStepFailure failure = clickWhenReady(app, u"generator-tab-speakers"_s); !failure.isEmpty())
        return failure;
    const QString chipPrefix = u"audio-studio-speaker-"_s;
    if (RoadStepFailure failure = waitForStep(
            app,
            [&] {
                // One chip can have several named items under the same prefix, so only names
                // ending in "-frame" are counted. "audio-studio-speaker-A" and
                // "audio-studio-speaker-A-frame" together make one speaker.
                return isShown(app, u"audio-studio-guarantee-speakers"_s) &&
                       shownItemNames(app, chipPrefix).filter(QRegularExpression(u"-frame$"_s)).size() ==
                           count;
            },
            roadStepBound, u"the speakers tab did not show %1 speakers"_s.arg(count));
        !failure.isEmpty())
        return failure;
    const auto guaranteed = [&] {
        return windowItem(app, u"audio-studio-guarantee-speakers"_s)->property("isOn").toBool();
    };
    // Clicking a switch that is already on would turn it off, so the step ends here in that case.
    if (guaranteed())
        return {};
    if (RoadStepFailure failure = clickWhenReady(app, u"audio-studio-guarantee-speakers"_s);
        !failure.isEmpty())
        return failure;
    return waitForStep(app, guaranteed, roadStepBound, u"the speaker guarantee did not switch on"_s);
}

// Leaves a length the project already has alone and chooses the short one only when there is none,
// so that a generation can be started either way.
RoadStepFailure chooseFilmLengthWhenNone(TavlinApp &app)
{
    const ScenarioComposer &composer = app.model().scenarioComposer();
    // The project's own settings come with its transcript.
    if (RoadStepFailure failure = waitForStep(
            app, [&] { return composer.context().has_value(); }, roadStepBound,
            u"the studio never had the project's transcript"_s);
        !failure.isEmpty())
        return failure;
    // Reads the draft afresh on every call, so the same test serves before the click and as the
    // condition of the wait after it. It is meaningful only once the context has arrived.
    const auto chosen = [&] { return composer.draft().filmLength.has_value(); };
    if (chosen())
        return {};
    if (RoadStepFailure failure = clickWhenReady(app, u"generator-length-short"_s); !failure.isEmpty())
        return failure;
    return waitForStep(app, chosen, roadStepBound, u"the film length was not chosen"_s);
}

// Returns with the generation still running, after it has received its first beats and can be
// cancelled. cancelGeneration carries on from exactly this state.
RoadStepFailure startGeneration(TavlinApp &app)
{
    if (RoadStepFailure failure = chooseFilmLengthWhenNone(app); !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure = clickWhenReady(app, u"audio-studio-generate"_s); !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure = waitForStep(
            app,
            [&] {
                // The badge and the pending entry in the rail are required together, so the
                // running generation shows in both places.
                return isShown(app, u"audio-studio-generation-running-badge"_s) &&
                       isShown(app, u"audio-versions-pending-item"_s);
            },
            roadStepBound, u"the versions stage did not show the generation running"_s);
        !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure = waitForStep(
            app,
            [&] {
                // The count is the text behind its probe.
                QQuickItem *probe = windowItem(app, u"audio-studio-generation-beats-received"_s);
                // Only the start of the text is compared, because the number that follows it
                // changes while beats arrive.
                return probe && probe->isVisible() &&
                       probe->parentItem()->property("text").toString().startsWith(u"Story beats received"_s);
            },
            roadStepBound, u"the running generation received no beats"_s);
        !failure.isEmpty())
        return failure;
    return waitForStep(
        app, [&] { return canClick(app, u"audio-studio-generation-cancel"_s); }, roadStepBound,
        u"the running generation offered no cancel"_s);
}

// Needs a running generation that offers its cancel button. Afterwards the window shows the
// cancelled state with a retry, which is where retryGenerationToANewVersion starts.
RoadStepFailure cancelGeneration(TavlinApp &app)
{
    // Taken before the click. The whole list is compared later, so a version that vanished or
    // moved fails the step as well as one that was added, although the message speaks only of the
    // latter.
    const QStringList versionsBefore = listedVersions(app);
    if (RoadStepFailure failure = clickWhenReady(app, u"audio-studio-generation-cancel"_s);
        !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure = waitForStep(
            app,
            [&] {
                // The settled badge alone could follow any ending, so the cancellation message and
                // a retry that can be clicked are required with it.
                return isShown(app, u"audio-studio-generation-settled-badge"_s) &&
                       showsText(windowItem(app, u"audio-versions-generation-failure-message"_s),
                                 u"Generation was cancelled."_s) &&
                       canClick(app, u"audio-versions-generation-retry-button"_s);
            },
            roadStepBound, u"the cancelled generation was not shown cancelled with a retry"_s);
        !failure.isEmpty())
        return failure;
    // The stream may still finish on the service's side; the window keeps none of it. Nothing
    // in the window marks that end, so a fixed wait gives a late version its chance to show.
    QTest::qWait(1500);
    drainEvents();
    if (listedVersions(app) != versionsBefore)
        return stepFailed(app, u"a cancelled generation added a version"_s);
    if (isShown(app, u"audio-studio-generation-running-badge"_s))
        return stepFailed(app, u"the cancelled generation shows itself running again"_s);
    return {};
}

namespace {

// Until a version not among versionsBefore is listed, the generation over, and that version open.
RoadStepFailure newVersionOpened(TavlinApp &app, const QStringList &versionsBefore, QString *storyID)
{
    // Keeps its value from poll to poll: once a new version was seen it stays known, even if the
    // rail is rebuilt while the pending entry goes away. If several new ones are listed, the last
    // in the rail's order wins.
    QString added;
    if (RoadStepFailure failure = waitForStep(
            app,
            [&] {
                for (const QString &version : listedVersions(app))
                    if (!versionsBefore.contains(version))
                        added = version;
                return !added.isEmpty() && !isShown(app, u"audio-versions-pending-item"_s);
            },
            roadLongStepBound, u"the generation did not end in a new version"_s);
        !failure.isEmpty())
        return failure;
    // Written before the version is known to be open, so a caller has the identifier even when the
    // wait below fails. storyID may be null.
    if (storyID)
        *storyID = added;
    // Declared outside the condition so that the failure text can tell what the last poll found:
    // no card, a card not selected, or only the title missing.
    QQuickItem *card = nullptr;
    RoadStepFailure failure = waitForStep(
        app,
        [&] {
            card = windowItem(app, u"audio-versions-story-"_s + added);
            return card && card->property("isSelected").toBool() &&
                   isShown(app, u"audio-versions-story-detail-title-frame"_s);
        },
        roadStepBound, u"the new version did not open"_s);
    // The two conditions are printed as 1 or 0, which shows which of them held the step up.
    if (!failure.isEmpty())
        failure += u" (its card %1, selected %2, title %3)"_s.arg(card ? u"shown"_s : u"missing"_s)
                       .arg(card && card->property("isSelected").toBool())
                       .arg(isShown(app, u"audio-versions-story-detail-title-frame"_s));
    return failure;
}

} // namespace

// Starts on the versions stage, where the rail is shown, so the versions from before can be read
// from the window itself. They must be read before the click, or a quick new version would count
// as old.
RoadStepFailure retryGenerationToANewVersion(TavlinApp &app, QString *storyID)
{
    const QStringList versionsBefore = listedVersions(app);
    if (RoadStepFailure failure = clickWhenReady(app, u"audio-versions-generation-retry-button"_s);
        !failure.isEmpty())
        return failure;
    return newVersionOpened(app, versionsBefore, storyID);
}

RoadStepFailure generateToANewVersion(TavlinApp &app, QString *storyID)
{
    // The compose stage shows no rail: the versions there are the ones the model has loaded.
    if (RoadStepFailure failure = waitForStep(
            app, [&] { return app.model().audioStoriesState().kind == AudioStoriesState::Kind::loaded; },
            roadStepBound, u"the project's versions were not loaded"_s);
        !failure.isEmpty())
        return failure;
    // Written without braces so that they match the identifiers listedVersions cuts out of the
    // item names. In another form every old version would look new.
    QStringList versionsBefore;
    for (const AudioStorySummary &story : app.model().audioStoriesState().stories)
        versionsBefore.append(story.id.toString(QUuid::WithoutBraces));
    if (RoadStepFailure failure = chooseFilmLengthWhenNone(app); !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure = clickWhenReady(app, u"audio-studio-generate"_s); !failure.isEmpty())
        return failure;
    return newVersionOpened(app, versionsBefore, storyID);
}

// The project's route is opened only after the sign-in has succeeded, and the step ends when the
// files stage is visible.
RoadStepFailure signInToProject(TavlinApp &app, const DevCloudProcess &cloud, const QString &projectID)
{
    if (RoadStepFailure failure = signInThroughThePage(app, cloud); !failure.isEmpty())
        return failure;
    app.rootView().openWebsiteProject(QUuid::fromString(projectID));
    return waitUntilShown(app, u"audio-materials-stage"_s, u"the project's files stage did not show"_s);
}

// Presses the control until a file panel appears, then gives the panel the path. A press that
// opens nothing is repeated, up to five times. Between presses only a few event turns pass, so a
// panel that is slow to come is caught by the next wait or by the one after the loop.
RoadStepFailure chooseThroughControl(TavlinApp &app, const QString &control, const QString &path)
{
    constexpr int presses = 5;
    for (int press = 0; press < presses && !filePanelShown(); ++press) {
        // Ends on either event. Waiting for the control alone could run out its bound when a late
        // panel makes it unclickable.
        if (RoadStepFailure failure = waitForStep(
                app, [&] { return filePanelShown() || canClick(app, control); }, roadStepBound,
                control + u" could not be clicked"_s);
            !failure.isEmpty())
            return failure;
        // The panel came from an earlier press. Another click now would go to a control behind an
        // open panel.
        if (filePanelShown())
            break;
        if (!clickOn(app, control))
            return stepFailed(app, control + u" did not take the click"_s);
        // What the press posted (a release, a handler's queued call) is delivered before looking.
        for (int turn = 0; turn < 3 && !filePanelShown(); ++turn)
            QCoreApplication::processEvents();
    }
    // A panel shown later than its press is answered still.
    if (RoadStepFailure failure = waitForStep(app, filePanelShown, roadStepBound,
                                              control + u" opened no panel in %1 presses"_s.arg(presses));
        !failure.isEmpty())
        return failure;
    if (!chooseInOpenPanel(path, roadStepBound))
        return stepFailed(app, u"the open panel did not take "_s + path);
    return {};
}

// Picks the file through the given control and returns once it has been read and attached. Whether
// its media was found is left to chooseTimeline or findMediaIn.
RoadStepFailure openTimeline(TavlinApp &app, const QString &path, const QString &control)
{
    AppModel &model = app.model();
    if (RoadStepFailure failure = chooseThroughControl(app, control, path); !failure.isEmpty())
        return failure;
    // The import phase comes first: an attachment that is not busy proves nothing while the
    // timeline is still being read, since its work may not have begun.
    if (RoadStepFailure failure = waitForStep(
            app, [&] { return model.timelineImportPhase() == TimelineImportPhase::ready; }, roadStepBound,
            u"the timeline was not read"_s);
        !failure.isEmpty())
        return failure;
    return waitForStep(
        app, [&] { return !model.localTimelineAttachmentState().isBusy(); }, roadStepBound,
        u"the timeline did not settle"_s);
}

// For a timeline whose media lies elsewhere. If every source is already available no search is
// started and the wait passes at once; otherwise a search that does not start is a failure in
// itself.
RoadStepFailure findMediaIn(TavlinApp &app, const QString &mediaFolder)
{
    AppModel &model = app.model();
    if (!everySourceFound(model) && !model.startLocalMediaRelativeResolution(
                                        AppModel::searchNewMediaFolder(QUrl::fromLocalFile(mediaFolder))))
        return stepFailed(app, u"the search in the media folder did not start"_s);
    return waitForStep(
        app, [&] { return everySourceFound(model); }, roadStepBound,
        u"the timeline's sources were not found in the chosen folder"_s);
}

const QList<EditorTarget> &editorTargets()
{
    static const QList<EditorTarget> targets{
        {TimelineDeliveryTarget::finalCut, u"final-cut"_s, u"Final Cut Pro"_s},
        {TimelineDeliveryTarget::premiere, u"premiere"_s, u"Adobe Premiere Pro"_s},
        {TimelineDeliveryTarget::resolve, u"resolve"_s, u"DaVinci Resolve"_s},
    };
    return targets;
}

const EditorTarget &editorTarget(TimelineDeliveryTarget target)
{
    const QList<EditorTarget> &targets = editorTargets();
    // The result of the search is dereferenced directly, so every target passed in must have an
    // entry in the table.
    return *std::ranges::find(targets, target, &EditorTarget::target);
}

// One record per editor: the suffix "premiere" gives "opened-premiere.txt" in the desktop's
// folder.
QString EditorDesktop::record(const EditorTarget &editor) const
{
    return QDir(m_folder).filePath(u"opened-"_s + editor.suffix + u".txt"_s);
}

// Empty when the editor was never asked to open anything, because its record file does not exist
// until then.
QString EditorDesktop::lastOpened(const EditorTarget &editor) const
{
    QFile file(record(editor));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Each record ends with a newline, which would leave an empty last piece; skipping empty parts
    // makes two lines "a" and "b" give "b".
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

// For each editor this writes a script that notes what it is asked to open and a desktop entry
// that runs it, then points the XDG variables at them. Call it before anything is opened through
// the desktop. On failure it returns false and writes to error, which must not be null; files made
// up to then stay in the folder.
bool EditorDesktop::make(ScopedEnvironment &environment, QString *error)
{
    const QDir root(m_folder);
    if (!root.mkpath(u"data/applications"_s) || !root.mkpath(u"config"_s)) {
        *error = u"the desktop folders cannot be made"_s;
        return false;
    }
    QString defaults = u"[Default Applications]\n"_s;
    for (const EditorTarget &editor : editorTargets()) {
        const QString script = root.filePath(u"open-in-"_s + editor.suffix + u".sh"_s);
        QFile recorder(script);
        // The script appends its first argument as a line to the editor's record, so earlier
        // openings are kept and lastOpened reads the newest from the end.
        if (!recorder.open(QIODevice::WriteOnly) ||
            recorder.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(record(editor)) +
                           "'\n") < 0) {
            *error = u"the editor stand-in cannot be written"_s;
            return false;
        }
        // Closed before it is made executable, so the whole script is on disk when something runs
        // it.
        recorder.close();
        recorder.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString entryName = QString(timelineBundleIdentifier(editor.target)) + u".desktop"_s;
        // The entry is named after the editor's bundle identifier, the same name the check at the
        // end of this function looks up.
        QFile entry(root.filePath(u"data/applications/"_s + entryName));
        // %f hands the script one local file path, which arrives as its first argument. NoDisplay
        // keeps the entry out of application menus while it can still be used to open files.
        const QByteArray text = "[Desktop Entry]\nType=Application\nName=" + editor.name.toUtf8() +
                                "\nExec=" + QFile::encodeName(script) +
                                " %f\nMimeType=application/xml;text/xml;\nNoDisplay=true\n";
        if (!entry.open(QIODevice::WriteOnly) || entry.write(text) != text.size()) {
            *error = u"the editor's desktop entry cannot be written"_s;
            return false;
        }
        defaults += u"application/xml="_s + entryName + u"\n"_s;
    }
    QFile mimeApps(root.filePath(u"config/mimeapps.list"_s));
    if (!mimeApps.open(QIODevice::WriteOnly) || mimeApps.write(defaults.toUtf8()) < 0) {
        *error = u"mimeapps.list cannot be written"_s;
        return false;
    }
    environment.set("XDG_DATA_HOME", QFile::encodeName(root.filePath(u"data"_s)));
    environment.set("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(u"config"_s)));
    // Under Qt's test mode the user's own data folder is a fixed one; the shared folders still
    // follow the environment.
    const QByteArray shared = qgetenv("XDG_DATA_DIRS");
    // The run's folder goes first so that its entries are found before installed ones of the same
    // name. When the variable is unset, the standard pair is written out after it, because setting
    // the variable at all replaces that default.
    environment.set("XDG_DATA_DIRS", QFile::encodeName(root.filePath(u"data"_s)) + ':' +
                                         (shared.isEmpty() ? "/usr/local/share:/usr/share" : shared));
    for (const EditorTarget &editor : editorTargets()) {
        const QString name = QString(timelineBundleIdentifier(editor.target)) + u".desktop"_s;
        // An installed entry of the same name would open the real editor. The one found must lie
        // inside the run's folder; when none is found the path is empty and fails the same test.
        if (!QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name).startsWith(root.path())) {
            *error = u"the desktop does not offer the run's entry "_s + name;
            return false;
        }
    }
    return true;
}

// Exports the timeline for one editor as a file and follows it to the end: the save panel, the
// window's messages, the length it states, and the path handed to the desktop. Needs the export
// stage open and the desktop made beforehand. The path must differ from the last one recorded for
// this editor, or the opening cannot be told from the earlier one.
RoadStepFailure saveTimelineForEditor(TavlinApp &app, const EditorDesktop &desktop,
                                      const EditorTarget &editor, const QString &path)
{
    const auto inWindow = [&](const QString &text) {
        return showsTextContaining(app.window()->contentItem(), text);
    };
    if (RoadStepFailure failure = clickWhenReady(app, u"audio-export-target-"_s + editor.suffix);
        !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure = waitUntilShown(app, u"audio-export-summary-target-"_s + editor.suffix,
                                                 u"the summary never named "_s + editor.name);
        !failure.isEmpty())
        return failure;
    // "To editor" tells how the editor's panel takes it; "Save file" goes through the desktop.
    if (RoadStepFailure failure = clickWhenReady(app, u"audio-export-delivery-method-editor"_s);
        !failure.isEmpty())
        return failure;
    // Final Cut has its own sentence, since there the result is dragged out of the panel; the
    // other editors share one with their name filled in.
    const QString panelDescription =
        editor.target == TimelineDeliveryTarget::finalCut
            ? u"The result appears in the Tavlin panel in Final Cut. Drag it into your library."_s
            : u"Send the timeline to "_s + editor.name + u". Keep the Tavlin panel open in your editor."_s;
    if (RoadStepFailure failure = waitForStep(
            app, [&] { return inWindow(panelDescription); }, roadStepBound,
            u"\"To editor\" never said how "_s + editor.name + u" takes the timeline"_s);
        !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure = clickWhenReady(app, u"audio-export-delivery-method-file"_s);
        !failure.isEmpty())
        return failure;
    if (RoadStepFailure failure = waitForStep(
            app,
            [&] {
                return inWindow(u"Choose where to save the XML. The editor opens after saving."_s) &&
                       canClick(app, u"audio-export-primary"_s);
            },
            roadStepBound, u"the export never offered to prepare the "_s + editor.name + u" timeline"_s);
        !failure.isEmpty())
        return failure;
    // Read before the export starts, because the script may write its line at any time after the
    // file is saved.
    const QString openedBefore = desktop.lastOpened(editor);
    if (RoadStepFailure failure = clickWhenReady(app, u"audio-export-primary"_s); !failure.isEmpty())
        return failure;
    // The panel may open by itself once the timeline is prepared. If none was answered within the
    // bound, the window must say the timeline is ready, and a second click on the same button asks
    // for the panel.
    if (!chooseInSavePanel(path, roadLongStepBound)) {
        // The prepared timeline waits on the user's button when it did not open the panel itself.
        if (RoadStepFailure failure = waitForStep(
                app, [&] { return inWindow(editor.name + u" timeline is ready."_s); }, roadLongStepBound,
                u"the "_s + editor.name + u" timeline never became ready"_s);
            !failure.isEmpty())
            return failure;
        if (RoadStepFailure failure = clickWhenReady(app, u"audio-export-primary"_s); !failure.isEmpty())
            return failure;
        if (!chooseInSavePanel(path))
            return stepFailed(app, u"no save panel came for the "_s + editor.name + u" timeline"_s);
    }
    if (RoadStepFailure failure = waitForStep(
            app,
            [&] {
                return inWindow(u"Saved and opened in "_s + editor.name + u"."_s) &&
                       inWindow(u"Save another copy…"_s);
            },
            roadLongStepBound,
            u"the window never said the "_s + editor.name + u" timeline was saved and opened"_s);
        !failure.isEmpty())
        return failure;
    // Beside the story's quoted length the window says how long the saved file runs, with its
    // buffers; of a file the overview reading refuses (one with transitions) it claims no length.
    QFile saved(path);
    // Empty when the file cannot be opened or its length cannot be read. The two checks below are
    // opposites: a known length must be stated in the window, and an unknown one must not be.
    const std::optional<double> runs =
        saved.open(QIODevice::ReadOnly) ? timelineRunningSeconds(saved.readAll()) : std::nullopt;
    if (runs && !inWindow(savedTimelineLengthText(*runs, false)))
        return stepFailed(app, u"the window did not say how long the saved timeline runs: "_s +
                                   savedTimelineLengthText(*runs, false));
    if (!runs && inWindow(u"It runs "_s))
        return stepFailed(app, u"the window gave a length for a timeline it could not read back"_s);
    saveShot(app, u"export-"_s + editor.suffix);
    QString opened;
    // The script runs in a process of its own and may write after the window has already reported
    // success, so its record is awaited. The messages from here on leave out the window's texts,
    // which would say nothing about the desktop.
    if (!QTest::qWaitFor(
            [&] {
                opened = desktop.lastOpened(editor);
                return !opened.isEmpty() && opened != openedBefore;
            },
            roadStepBound))
        return u"the "_s + editor.name + u" desktop entry was never asked to open the timeline"_s;
    // Canonical paths are compared so that a symbolic link in either spelling does not make one
    // file look like two.
    if (QFileInfo(opened).canonicalFilePath() != QFileInfo(path).canonicalFilePath())
        return u"the "_s + editor.name + u" desktop entry was asked to open "_s + opened + u", not "_s + path;
    return {};
}

// Saves one of the export stage's additional files, found by the title on its button. The button
// is clicked by its position in the window, so it must be scrolled into view and standing still
// first.
RoadStepFailure saveSideFile(TavlinApp &app, const QString &title, const QString &path)
{
    // The stage may be built again while it settles: a button that went is looked for again, and
    // clicked once it stays in place.
    QPointer<QQuickItem> button;
    // The pointer clears itself when the button is destroyed, and the next call then looks for the
    // button again by its title. A button that is shown but disabled is not offered yet.
    const auto offered = [&] {
        if (!button)
            button = shownWithText(app.window()->contentItem(), "AudioExportButton", title);
        return button && button->isEnabled();
    };
    if (RoadStepFailure failure =
            waitForStep(app, offered, roadStepBound, u"the export stage never offered \""_s + title + u'"');
        !failure.isEmpty())
        return failure;
    scrollIntoView(button);
    const auto centreOf = [&] {
        // The middle of the button in scene coordinates: for one 120 wide and 32 high it is the
        // point (60, 16) within the button, mapped to the window.
        return button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    };
    QPointF centre;
    if (!QTest::qWaitFor(
            [&] {
                // Each poll measures the centre twice, about 50 ms apart with events delivered in
                // between, and passes only when both are equal. Without this the click could land
                // where the button was before the layout moved it.
                if (!offered())
                    return false;
                const QPointF before = centreOf();
                finishTurn();
                QTest::qWait(50);
                // Delivering events can destroy the button, so it is tested again before it is
                // measured a second time.
                if (!button)
                    return false;
                centre = centreOf();
                return centre == before;
            },
            roadStepBound))
        return stepFailed(app, u"\""_s + title + u"\" never stayed in place"_s);
    // Sent to the window at the point just measured, with no event turn in between that could move
    // the button away.
    QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    if (!chooseInSavePanel(path, roadLongStepBound))
        return stepFailed(app, u"no save panel came for the "_s + title);
    return waitForStep(
        app,
        [&] {
            // The note has the same item name for every title, so the file must exist as well to
            // tie it to this save. For that to mean anything, the path should not exist
            // beforehand.
            QQuickItem *saved = windowItem(app, u"audio-export-additional-saved"_s);
            return QFileInfo::exists(path) && saved && saved->isVisible();
        },
        roadLongStepBound, u"the stage never said it saved the "_s + title);
}

} // namespace tavlin::test
