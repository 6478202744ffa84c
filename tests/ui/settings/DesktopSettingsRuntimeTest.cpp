/*
 * Checks the settings runtime through its C++ interface, with the bundle, mail sender, connector
 * detector and update checker replaced by small lambdas, so results do not depend on the machine.
 * The string tables and version line are compared as values, while the report, connector and
 * update tests call the runtime and read its state back, partly through the properties that QML
 * uses. The last test puts two native-button items in a real window and drives them with keys.
 * There the coordinators hold the configuration and must outlive the items bound to them.
 */
#include "ui/settings/DesktopSettingsRuntime.h"
#include "content/DesktopProblemReport.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickViewWindow.h"
#include "support/TestRegistry.h"
#include "support/UiPluginImport.h"
#include "ui/settings/DesktopSettingsNativeButton.h"
#include "ui/settings/DesktopSettingsStrings.h"
#include "ui/settings/DesktopSupportContacts.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

namespace desktop_settings_runtime_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Resources = QMap<QString, QByteArray>;
using InfoValues = QVariantMap;

// Builds a bundle from two maps. The lambdas capture copies, so the bundle can be stored in a test
// row and used after the arguments are gone.
DesktopApplicationBundle bundleOf(Resources resources, InfoValues info)
{
    DesktopApplicationBundle bundle;
    bundle.textResource = [resources](const QString &name,
                                      const QString &extension) -> std::optional<QByteArray> {
        const QString key = name + u'.' + extension;
        // An absent entry is reported as no value, which differs from a resource that exists and
        // is empty.
        if (!resources.contains(key))
            return std::nullopt;
        return resources.value(key);
    };
    // An unknown key yields an invalid QVariant, the form in which a missing version or build
    // reaches the version line.
    bundle.infoValue = [info](const QString &key) { return info.value(key); };
    return bundle;
}

// Forty hexadecimal digits in mixed case, so the expected 3f9a2c1e shows both the cut to eight
// digits and the change to lower case.
const QByteArray revision = "3F9A2C1E00112233445566778899aabbccddeeff";

Resources resourcesWith(QByteArray date, QByteArray sourceRevision = revision)
{
    return {{u"TavlinBuildDate.txt"_s, date}, {u"TavlinSourceRevision.txt"_s, sourceRevision}};
}

// Takes QVariant and not QString, so a row can supply a value of the wrong type, such as the
// number 7 for the build.
InfoValues versionInfo(QVariant version = u"1.4.0"_s, QVariant build = u"212"_s)
{
    return {{u"CFBundleShortVersionString"_s, version}, {u"CFBundleVersion"_s, build}};
}

// A runtime over a fixed bundle whose sender records what it was given and answers as told.
struct Stage
{
    // The sender lambda captures this, so a Stage must not be moved after construction. An empty
    // senderAnswer leaves the sender unset, and the default checker is empty, meaning that no
    // update check is available.
    explicit Stage(std::optional<bool> senderAnswer = true, DesktopUpdateChecker checker = {})
    {
        DesktopSettingsRuntimeOperations operations;
        operations.detector.resolveApplicationURL = [](const QString &) { return std::optional<QUrl>(); };
        operations.updateChecker = std::move(checker);
        if (senderAnswer)
            operations.reportSender = [this, answer = *senderAnswer](const QByteArray &report) {
                sent.append(report);
                return answer;
            };
        runtime = std::make_unique<DesktopSettingsRuntime>(
            bundleOf(resourcesWith("2025-05-14"), versionInfo()), std::move(operations));
    }
    // Declared before the runtime and so destroyed after it, which keeps the list valid for as
    // long as the runtime can call the sender.
    QList<QByteArray> sent;
    std::unique_ptr<DesktopSettingsRuntime> runtime;
};

// Gives a checker that ignores the stop token and finishes without suspending. The coroutine reads
// the answer from the lambda object, not from a copy of its own, so the checker has to be alive
// while the body runs.
DesktopUpdateChecker answering(std::expected<DesktopSignedUpdateResult, DesktopUpdateCheckError> answer)
{
    return [answer](std::stop_token)
               -> QCoro::Task<std::expected<DesktopSignedUpdateResult, DesktopUpdateCheckError>> {
        co_return answer;
    };
}

using SettingsText = QString DesktopSettingsStrings::*;

} // namespace

class DesktopSettingsRuntimeTest : public test::QmlTestCase
{
    Q_OBJECT
private Q_SLOTS:
    // The list is kept by hand through member pointers: a new text has to be added here before the
    // loop checks it.
    void textsAreCompleteInBothLanguages()
    {
        const DesktopSettingsStrings en(TavlinPresentationLocale::en);
        const DesktopSettingsStrings ru(TavlinPresentationLocale::ru);
        const QList<SettingsText> fields{&DesktopSettingsStrings::desktopPreferencesTitle,
                                         &DesktopSettingsStrings::desktopPreferencesDescription,
                                         &DesktopSettingsStrings::connectorsTitle,
                                         &DesktopSettingsStrings::connectorsDescription,
                                         &DesktopSettingsStrings::connectEditor,
                                         &DesktopSettingsStrings::connectEditorTitle,
                                         &DesktopSettingsStrings::applicationNotInstalled,
                                         &DesktopSettingsStrings::connectorNotInstalled,
                                         &DesktopSettingsStrings::connectorInstalled,
                                         &DesktopSettingsStrings::connectorUnknown,
                                         &DesktopSettingsStrings::connectorInstallUnavailable,
                                         &DesktopSettingsStrings::connectorInstructions,
                                         &DesktopSettingsStrings::finalCutGuidance,
                                         &DesktopSettingsStrings::premiereGuidance,
                                         &DesktopSettingsStrings::resolveGuidance,
                                         &DesktopSettingsStrings::refresh,
                                         &DesktopSettingsStrings::close,
                                         &DesktopSettingsStrings::aboutTitle,
                                         &DesktopSettingsStrings::updateUnavailable,
                                         &DesktopSettingsStrings::updateChecking,
                                         &DesktopSettingsStrings::updateLatest,
                                         &DesktopSettingsStrings::updateAvailable,
                                         &DesktopSettingsStrings::updateFailed,
                                         &DesktopSettingsStrings::checkForUpdates,
                                         &DesktopSettingsStrings::reportProblem,
                                         &DesktopSettingsStrings::reportTitle,
                                         &DesktopSettingsStrings::reportDescription,
                                         &DesktopSettingsStrings::reportDescriptionPlaceholder,
                                         &DesktopSettingsStrings::reportDisclosure,
                                         &DesktopSettingsStrings::reportIncludesApp,
                                         &DesktopSettingsStrings::reportIncludesConnectors,
                                         &DesktopSettingsStrings::reportIncludesAudioLoop,
                                         &DesktopSettingsStrings::reportIncludesTimeline,
                                         &DesktopSettingsStrings::reportExcludesPrivateData,
                                         &DesktopSettingsStrings::reportByteCount,
                                         &DesktopSettingsStrings::reportSendUnavailable,
                                         &DesktopSettingsStrings::cancel,
                                         &DesktopSettingsStrings::send};
        for (const SettingsText field : fields) {
            QVERIFY(!(en.*field).isEmpty());
            // An entry that reads the same in both languages fails, which catches a text copied
            // without translation. A text meant to be identical therefore cannot be in the list.
            QVERIFY2(en.*field != ru.*field, qPrintable(en.*field));
        }

        QCOMPARE(en.aboutTitle, u"About"_s);
        QCOMPARE(ru.aboutTitle, u"О приложении"_s);
        QCOMPARE(ru.connectorNotInstalled, u"Приложение установлено · коннектор отсутствует"_s);
        QCOMPARE(en.resolveGuidance,
                 u"Save DaVinci Resolve XML in Export, then choose File › Import Timeline › "
                 "Import AAF, EDL, XML in DaVinci Resolve."_s);
        // Requires the single ellipsis character; three full stops would fail.
        QVERIFY(en.updateChecking.endsWith(QChar(0x2026)) && ru.updateChecking.endsWith(QChar(0x2026)));
        QCOMPARE(en.reportDescription,
                 u"Review exactly what will be placed in an email draft to "_s + supportEmailAddress + u'.');
        QCOMPARE(ru.reportSendUnavailable,
                 u"Не удалось открыть почтовое приложение. Скопируйте отчёт и напишите на "_s +
                     supportEmailAddress + u'.');
        // These pairs have to share their wording within a language, so changing one text means
        // changing the other.
        for (const DesktopSettingsStrings &strings : {en, ru}) {
            QCOMPARE(strings.connectorsTitle, strings.connectEditorTitle);
            QCOMPARE(strings.reportProblem, strings.reportTitle);
        }
        QCOMPARE(DesktopSettingsStrings(TavlinPresentationLocale::ru), ru);
    }

    // The rows fix how the line is put together. A malformed build, date or revision drops out
    // alone with its separator, while a missing version replaces the whole line with a dash.
    void versionLine_data()
    {
        QTest::addColumn<DesktopApplicationBundle>("bundle");
        QTest::addColumn<QString>("line");
        // The base case: the date gains UTC, and the revision 3F9A2C1E0011... shrinks to 3f9a2c1e.
        QTest::newRow("every part") << bundleOf(resourcesWith("2025-05-14"), versionInfo())
                                    << u"1.4.0 · build 212 · 2025-05-14 UTC · 3f9a2c1e"_s;
        QTest::newRow("date trimmed") << bundleOf(resourcesWith(" 2025-05-14\n"), versionInfo())
                                      << u"1.4.0 · build 212 · 2025-05-14 UTC · 3f9a2c1e"_s;
        // A month without its leading zero is not padded or repaired; the date is left out and the
        // other parts stay.
        QTest::newRow("short date") << bundleOf(resourcesWith("2025-5-14"), versionInfo())
                                    << u"1.4.0 · build 212 · 3f9a2c1e"_s;
        QTest::newRow("slashed date")
            << bundleOf(resourcesWith("2025/05/14"), versionInfo()) << u"1.4.0 · build 212 · 3f9a2c1e"_s;
        QTest::newRow("non-ASCII digits")
            << bundleOf(resourcesWith("２025-05-1"), versionInfo()) << u"1.4.0 · build 212 · 3f9a2c1e"_s;
        // The bytes ff and fe cannot occur in UTF-8. The resource is still ten bytes long, like a
        // proper date, so a length check alone would let it through.
        QTest::newRow("date not UTF-8") << bundleOf(resourcesWith("2025-05-\xff\xfe"), versionInfo())
                                        << u"1.4.0 · build 212 · 3f9a2c1e"_s;
        // The revision must have exactly 40 digits. This row and the next miss by one on either
        // side, although both begin with eight usable digits.
        QTest::newRow("39 digits") << bundleOf(resourcesWith("2025-05-14", revision.left(39)), versionInfo())
                                   << u"1.4.0 · build 212 · 2025-05-14 UTC"_s;
        QTest::newRow("41 digits") << bundleOf(resourcesWith("2025-05-14", revision + "0"), versionInfo())
                                   << u"1.4.0 · build 212 · 2025-05-14 UTC"_s;
        // The right length, but g is not a hexadecimal digit, so the whole revision is dropped and
        // not just the bad character.
        QTest::newRow("a g") << bundleOf(resourcesWith("2025-05-14", "g" + revision.mid(1)), versionInfo())
                             << u"1.4.0 · build 212 · 2025-05-14 UTC"_s;
        // The version is trimmed to 2.0, and a build made of spaces counts as absent, leaving no
        // stray separator.
        QTest::newRow("no resources, no build") << bundleOf({}, versionInfo(u" 2.0 "_s, u"  "_s)) << u"2.0"_s;
        // QVariant could turn 7 into text, yet the row expects the build to be left out: a value
        // that is not a string does not count.
        QTest::newRow("build not a text") << bundleOf({}, versionInfo(u"2.0"_s, 7)) << u"2.0"_s;
        // The version is blank after trimming, so the valid build, date and revision are not shown
        // either.
        QTest::newRow("blank version")
            << bundleOf(resourcesWith("2025-05-14"), versionInfo(u" \n"_s)) << u"\u2014"_s;
        QTest::newRow("no version") << bundleOf(resourcesWith("2025-05-14"),
                                                {{u"CFBundleVersion"_s, u"212"_s}})
                                    << u"\u2014"_s;
        QTest::newRow("empty bundle") << DesktopApplicationBundle{} << u"\u2014"_s;
    }
    void versionLine()
    {
        QFETCH(DesktopApplicationBundle, bundle);
        QFETCH(QString, line);
        QCOMPARE(desktopVersionLine(bundle), line);
        // The runtime has to report the same line as the free function, whatever the bundle
        // contains.
        QCOMPARE(DesktopSettingsRuntime(bundle, DesktopSettingsRuntimeOperations{}).appVersion(), line);
    }

    void startsEmpty()
    {
        Stage stage;
        const DesktopSettingsRuntime &runtime = *stage.runtime;
        QVERIFY(!runtime.isConnectorSheetPresented() && !runtime.isReportPresented());
        QVERIFY(runtime.reportDescription().isEmpty() && !runtime.includesTimeline() &&
                !runtime.reportSendFailed());
        // Construction detects nothing: the three editors are listed in a fixed order with an
        // unknown status until the report is presented. The extra parentheses keep the commas
        // inside one macro argument.
        QCOMPARE(runtime.connectors(),
                 (QList<DesktopEditorConnector>{
                     {TimelineDeliveryTarget::finalCut, DesktopEditorConnectorStatus::unknown()},
                     {TimelineDeliveryTarget::premiere, DesktopEditorConnectorStatus::unknown()},
                     {TimelineDeliveryTarget::resolve, DesktopEditorConnectorStatus::unknown()}}));
        // No checker was supplied, so the state is unavailable and not failed.
        QCOMPARE(runtime.updateState(), DesktopUpdateState::unavailable());
        QCOMPARE(runtime.reportContext(), DesktopProblemReportContext{});
        // Read by property name, as QML does, to cover the exposed property as well as the getter.
        QCOMPARE(runtime.property("appVersion").toString(),
                 u"1.4.0 · build 212 · 2025-05-14 UTC · 3f9a2c1e"_s);
    }

    void reportContextFollowsTheProject()
    {
        Stage stage;
        DesktopSettingsRuntime &runtime = *stage.runtime;
        runtime.updateReportContext(true, problemAudioState(AudioUploadFailureReason::confirmationPending));
        QCOMPARE(runtime.reportContext().sanitizedTimelineSummary,
                 DesktopProblemTimelineState::projectOpenWithoutContents);
        QCOMPARE(runtime.reportContext().audioState, DesktopProblemAudioState::uploadConfirmationPending);
        // With a project open, the timeline option is on at this point without the user having
        // touched it.
        runtime.presentReport();
        QVERIFY(runtime.isReportPresented() && runtime.includesTimeline());

        // The user's choice stands while a project stays open; closing it turns the option off.
        runtime.setIncludesTimeline(false);
        runtime.updateReportContext(true, std::nullopt);
        QVERIFY(!runtime.includesTimeline());
        runtime.setIncludesTimeline(true);
        runtime.updateReportContext(true, std::nullopt);
        QVERIFY(runtime.includesTimeline());
        // The last update passed no audio failure, so the earlier one is forgotten and does not
        // linger in the report.
        QCOMPARE(runtime.reportContext().audioState, std::nullopt);
        runtime.updateReportContext(false, problemAudioState(AudioUploadFailureReason::serviceRejected));
        QVERIFY(!runtime.includesTimeline());
        QCOMPARE(runtime.reportContext().sanitizedTimelineSummary, std::nullopt);
        // QML receives the state as text inside a map, so the exact spelling is part of what the
        // sheet relies on.
        QCOMPARE(runtime.property("reportContext").toMap().value(u"audioState"_s).toString(),
                 u"upload-service-rejected"_s);

        // Presenting does not switch the option on by itself; without a project it stays off, in
        // contrast to the first presentation above.
        runtime.presentReport();
        QVERIFY(!runtime.includesTimeline());
        QCOMPARE(problemAudioState(std::nullopt), std::nullopt);
        QCOMPARE(problemAudioState(AudioUploadFailureReason::authenticationRequired),
                 DesktopProblemAudioState::uploadAuthenticationRequired);
    }

    void sendingTheReport()
    {
        Stage refusing(false);
        DesktopSettingsRuntime &runtime = *refusing.runtime;
        runtime.updateReportContext(true, DesktopProblemAudioState::uploadConnectionUnavailable);
        runtime.presentReport();
        runtime.setReportDescription(u"Export stalls"_s);

        // Taken before sending, so it can be compared with the bytes the sender receives.
        const DesktopProblemReportManifest manifest = runtime.reportManifest();
        QCOMPARE(manifest.version, diagnosticVersionToken(runtime.appVersion()));
        QCOMPARE(manifest.description, u"Export stalls"_s);
        QCOMPARE(manifest.timelineSummary, u"project-open-without-contents"_s);
        QCOMPARE(manifest.audioLoopSummary, u"upload-connection-unavailable"_s);
        // The count shown to the user is the length of the encoded report. The cast gives both
        // sides the same type, which QCOMPARE needs.
        QCOMPARE(qsizetype(runtime.reportByteCount()), encodeProblemReport(manifest).size());

        // A refused hand-over keeps the sheet and the text.
        QVERIFY(!runtime.sendReport());
        // The sender gets exactly the bytes that the manifest encodes to, and gets them once, even
        // when it refuses.
        QCOMPARE(refusing.sent, QList<QByteArray>{encodeProblemReport(manifest)});
        QVERIFY(runtime.reportSendFailed() && runtime.isReportPresented());
        QCOMPARE(runtime.reportDescription(), u"Export stalls"_s);
        // Opening again starts afresh.
        runtime.presentReport();
        QVERIFY(!runtime.reportSendFailed() && runtime.reportDescription().isEmpty());

        Stage accepting(true);
        accepting.runtime->presentReport();
        accepting.runtime->setReportDescription(u"Hello"_s);
        // The accepted case is the reverse of the refused one: the sheet closes, the text is
        // cleared and no failure is set.
        QVERIFY(accepting.runtime->sendReport());
        QVERIFY(!accepting.runtime->isReportPresented() && !accepting.runtime->reportSendFailed());
        QVERIFY(accepting.runtime->reportDescription().isEmpty());
        // value(0) gives an empty array if nothing was sent, so the comparison below fails cleanly
        // instead of reading past the end.
        const QJsonObject sent = QJsonDocument::fromJson(accepting.sent.value(0)).object();
        QCOMPARE(sent.value(u"description"_s).toString(), u"Hello"_s);

        // Having no sender ends like a refusal: the result is false, the failure is set and the
        // sheet stays open.
        Stage without(std::nullopt);
        without.runtime->presentReport();
        without.runtime->setIncludesTimeline(true);
        QVERIFY(!without.runtime->sendReport());
        QVERIFY(without.runtime->reportSendFailed() && without.runtime->isReportPresented());
        without.runtime->dismissReport();
        QVERIFY(!without.runtime->isReportPresented() && !without.runtime->reportSendFailed());
        // Dismissing clears the failure and closes the sheet but leaves the timeline choice as it
        // was.
        QVERIFY(without.runtime->includesTimeline());
    }

    void connectorsFromTheDetector()
    {
        // Stands in for the system's application folder and is removed with everything in it when
        // the test ends. Two editors get an entry; Premiere gets none.
        QTemporaryDir root;
        const QString applications = root.path() + u"/applications"_s;
        QVERIFY(QDir().mkpath(applications));
        for (const QString &identifier :
             {u"com.blackmagic-design.DaVinciResolve"_s, u"com.apple.FinalCut"_s}) {
            QFile entry(applications + u'/' + identifier + u".desktop"_s);
            QVERIFY(entry.open(QIODevice::WriteOnly));
            entry.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %f\n");
        }
        LocalConnectorSystemLocations locations;
        // An application counts as found when a file named after its identifier exists, so the
        // entries written above decide the result.
        locations.applicationForIdentifier =
            [applications](const QString &identifier) -> std::optional<QUrl> {
            const QString entry = applications + u'/' + identifier + u".desktop"_s;
            if (!QFileInfo::exists(entry))
                return std::nullopt;
            return QUrl::fromLocalFile(entry);
        };
        locations.applicationsForDocument = [](const QUrl &) { return QList<QUrl>(); };
        DesktopSettingsRuntimeOperations operations;
        operations.detector = DesktopConnectorDetector(locations);
        // Has to follow the assignment of the detector, which would otherwise overwrite this
        // replacement. Resolve is the one target with a connector, so the three editors end in
        // three different states.
        operations.detector.inspectArtifact = [](TimelineDeliveryTarget target, const QUrl &) {
            return target == TimelineDeliveryTarget::resolve
                       ? DesktopConnectorArtifactInspection::installed(u" 2.1 "_s)
                       : DesktopConnectorArtifactInspection::absent();
        };
        DesktopSettingsRuntime runtime(DesktopApplicationBundle{}, std::move(operations));
        // Attached after construction, so the count covers presentReport() alone.
        QSignalSpy changes(&runtime, &DesktopSettingsRuntime::changed);

        runtime.presentReport();
        QCOMPARE(changes.count(), 2); // the connectors at once, then the sheet
        // Resolve's status is taken from the runtime's own detector, so this list does not fix how
        // the padded version text is treated. The check of its kind further down makes sure that
        // it is really installed.
        const QList<DesktopEditorConnector> expected{
            {TimelineDeliveryTarget::finalCut, DesktopEditorConnectorStatus::connectorNotInstalled()},
            {TimelineDeliveryTarget::premiere, DesktopEditorConnectorStatus::applicationNotInstalled()},
            {TimelineDeliveryTarget::resolve, runtime.detector().status(TimelineDeliveryTarget::resolve)}};
        QCOMPARE(runtime.connectors(), expected);
        QCOMPARE(expected.last().status.kind, DesktopEditorConnectorStatus::Kind::installed);
        const QVariantList items = runtime.property("connectors").toList();
        QCOMPARE(items.size(), 3);
        // The final cut entry exists but its connector does not, which must be told apart from an
        // application that is missing.
        QCOMPARE(items[0].toMap().value(u"status"_s).toString(), u"connectorNotInstalled"_s);
        QCOMPARE(items[2].toMap().value(u"target"_s).toString(), u"resolve"_s);

        // Editors that were not found are reported too, so the array keeps all three.
        const QJsonObject report =
            QJsonDocument::fromJson(encodeProblemReport(runtime.reportManifest())).object();
        QCOMPARE(report.value(u"connectors"_s).toArray().size(), 3);
    }

    void updateCheck_data()
    {
        using Result = std::expected<DesktopSignedUpdateResult, DesktopUpdateCheckError>;
        // Tells whether a passing checking state is to be expected; without a checker the state
        // has nothing to pass through.
        QTest::addColumn<bool>("hasChecker");
        QTest::addColumn<DesktopUpdateState>("state");
        QTest::addColumn<DesktopUpdateChecker>("checker");
        // QUrl turns the scheme into lower case, so capitals must not make a secure link look
        // insecure.
        const QUrl secure(u"HTTPS://tavlin.pro/download/2.0"_s);
        QTest::newRow("none") << false << DesktopUpdateState::unavailable() << DesktopUpdateChecker();
        QTest::newRow("latest") << true << DesktopUpdateState::latest(u"1.4.0"_s)
                                << answering(Result(DesktopSignedUpdateResult::latest(u"1.4.0"_s)));
        QTest::newRow("available over HTTPS")
            << true << DesktopUpdateState::available(u"2.0"_s, secure)
            << answering(Result(DesktopSignedUpdateResult::available(u"2.0"_s, secure)));
        // A newer version offered over plain http is not shown as available; the whole check
        // counts as failed.
        QTest::newRow("available over http")
            << true << DesktopUpdateState::failed()
            << answering(
                   Result(DesktopSignedUpdateResult::available(u"2.0"_s, QUrl(u"http://tavlin.pro/2.0"_s))));
        // Without a scheme, QUrl reads the text as a relative path. It is not assumed to be HTTPS,
        // so the check fails as well.
        QTest::newRow("available without scheme")
            << true << DesktopUpdateState::failed()
            << answering(Result(DesktopSignedUpdateResult::available(u"2.0"_s, QUrl(u"tavlin.pro/2.0"_s))));
        QTest::newRow("check failed")
            << true << DesktopUpdateState::failed()
            << answering(Result(std::unexpect, DesktopUpdateCheckError{u"offline"_s}));
    }
    void updateCheck()
    {
        QFETCH(bool, hasChecker);
        QFETCH(DesktopUpdateState, state);
        QFETCH(DesktopUpdateChecker, checker);
        Stage stage(true, checker);
        QList<DesktopUpdateState> seen;
        // Records the state at each change, as the final state alone would not show that checking
        // came before it.
        connect(stage.runtime.get(), &DesktopSettingsRuntime::changed, stage.runtime.get(),
                [&] { seen.append(stage.runtime->updateState()); });
        // Runs an event loop until the refresh has finished, so the state below is the settled
        // one.
        QCoro::waitFor(stage.runtime->refreshUpdateState());
        QCOMPARE(stage.runtime->updateState(), state);
        if (hasChecker)
            QCOMPARE(seen.value(0), DesktopUpdateState::checking());
    }

    void buttonKeysAndStates()
    {
        int cancels = 0;
        int firstActions = 0;
        // The values are, in order, the label, the name, whether it is enabled, the key, the name
        // of the view that Tab goes to, and the action. This first action is replaced by the
        // update below and must not run.
        DesktopSettingsNativeButtonCoordinator cancel({u"Cancel"_s, u"settings-report-cancel"_s, true,
                                                       nativeButtonEscapeKey, u"settings-report-send"_s,
                                                       [&] { ++firstActions; }});
        cancel.update({u"Cancel"_s, u"settings-report-cancel"_s, true, nativeButtonEscapeKey,
                       u"settings-report-send"_s, [&] { ++cancels; }});
        int sends = 0;
        // Starts disabled and names a view that does not exist, which sets up the checks of
        // ignored keys and of the ordinary Tab order.
        DesktopSettingsNativeButtonCoordinator send({u"Send"_s, u"settings-report-send"_s, false,
                                                     nativeButtonReturnKey, u"missing-view"_s,
                                                     [&] { ++sends; }});

        test::QuickViewWindow view({400, 200});
        view.engine.addImportPath(u"qrc:/qt/qml"_s);
        view.window.show();
        // Keys and focus need a window that is really on screen, so the test waits for it before
        // creating the buttons.
        QVERIFY(QTest::qWaitForWindowExposed(&view.window));
        QQmlComponent component(&view.engine);
        component.setData("import Tavlin.Ui\nDesktopSettingsNativeButton {}\n", QUrl());
        // Declared after the window and the coordinators, so the items are destroyed before the
        // engine and the objects they refer to.
        std::unique_ptr<QObject> cancelObject(
            component.createWithInitialProperties({{u"coordinator"_s, QVariant::fromValue(&cancel)}}));
        std::unique_ptr<QObject> sendObject(
            component.createWithInitialProperties({{u"coordinator"_s, QVariant::fromValue(&send)}}));
        QVERIFY2(cancelObject && sendObject, qPrintable(component.errorString()));
        auto *cancelItem = qobject_cast<QQuickItem *>(cancelObject.get());
        auto *sendItem = qobject_cast<QQuickItem *>(sendObject.get());
        // An item created from C++ has no visual parent; it belongs to the window only once it is
        // placed under the content item.
        cancelItem->setParentItem(view.window.contentItem());
        // The send button joins the window after the cancel button connected: the deferred search finds it.
        QCOMPARE(cancel.nextKeyView(), nullptr);
        sendItem->setParentItem(view.window.contentItem());
        QTRY_COMPARE(cancel.nextKeyView(), sendItem);

        QCOMPARE(view.item(u"settings-report-cancel"_s), cancelItem);
        QCOMPARE(cancelItem->property("text").toString(), u"Cancel"_s);

        // Only the owner enables a button.
        QVERIFY(!sendItem->isEnabled());
        // Enabling the item from outside is undone: its state follows the coordinator, so a change
        // has to go through update().
        sendItem->setEnabled(true);
        QVERIFY(!sendItem->isEnabled());
        QTest::keyClick(&view.window, Qt::Key_Return);
        QCOMPARE(sends, 0);
        send.update({u"Send"_s, u"settings-report-send"_s, true, nativeButtonReturnKey, u"missing-view"_s,
                     [&] { ++sends; }});
        // Checked without waiting, so update() has to reach the item before it returns.
        QVERIFY(sendItem->isEnabled());
        // The test has not focused Send, so Return has to work through the key given in its
        // configuration.
        QTest::keyClick(&view.window, Qt::Key_Return);
        QCOMPARE(sends, 1);

        // Escape presses Cancel with its newest action.
        QTest::keyClick(&view.window, Qt::Key_Escape);
        QCOMPARE(cancels, 1);
        QCOMPARE(firstActions, 0);

        // Tab from Cancel goes to the named view; from Send, whose view is missing, the ordinary chain runs.
        cancelItem->forceActiveFocus();
        QVERIFY(cancelItem->hasActiveFocus());
        QTest::keyClick(&view.window, Qt::Key_Tab);
        QVERIFY(sendItem->hasActiveFocus());
        QCOMPARE(send.nextKeyView(), nullptr);
        // The false result tells the caller that no focus was moved, which is what lets the
        // following Tab continue along the normal chain back to Cancel.
        QVERIFY(!send.focusNextKeyView());
        QTest::keyClick(&view.window, Qt::Key_Tab);
        QVERIFY(cancelItem->hasActiveFocus());

        // A disabled button ignores a click.
        send.update(
            {u"Send"_s, u"settings-report-send"_s, false, nativeButtonReturnKey, {}, [&] { ++sends; }});
        // Both routes are tried, the item's signal and a direct call on the coordinator, and the
        // count stays at 1. The coordinator therefore has to check the enabled flag itself and
        // cannot rely on the item.
        QMetaObject::invokeMethod(sendItem, "clicked");
        send.performAction();
        QCOMPARE(sends, 1);
        // No key gives an empty list and not a list holding one empty string; an ordinary key is
        // passed through unchanged.
        QCOMPARE(nativeButtonKeySequences({}), QStringList());
        QCOMPARE(nativeButtonKeySequences(u"s"_s), QStringList{u"s"_s});
    }
};

TAVLIN_TEST(DesktopSettingsRuntimeTest)

} // namespace desktop_settings_runtime_test

#include "DesktopSettingsRuntimeTest.moc"
