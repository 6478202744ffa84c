/*
 * Drives AudioExportController against a locally started DevCloudProcess with TLS on, from signing
 * in to reading saved settings back. initTestCase starts the process once and keeps the client and
 * token that the test then uses. Saving returns before the write has finished, so the test waits
 * for the write task to go away before it looks at the failure state or loads again.
 */
#include "api/NetworkSession.h"
#include "api/URLSessionTransport.h"
#include "api/operations/AccountOperations.h"
#include "api/operations/ExportOperations.h"
#include "api/operations/ProjectOperations.h"
#include "content/AudioExportController.h"
#include "session/VolatileTokenStore.h"

#include "DevCloudProcess.h"
#include "support/DevCloudClient.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace audio_export_settings_dev_cloud_test {

using namespace tavlin;
using namespace tavlin::test;

// The export controller over real HTTPS against the stand-in service: a project without settings
// loads as noSettings, a saved editor and frame rate are written once and load back snapped.
class AudioExportSettingsDevCloudTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevCloudProcess> cloud_;
    APIClient client_;
    QString token_;

    // Unwraps the setup calls. QVERIFY cannot be used here because it returns without a value on
    // failure, so a failed call ends the whole run through qFatal.
    template<class T> static T value(QCoro::Task<APICallOutcome<T>> task)
    {
        auto outcome = QCoro::waitFor(std::move(task));
        if (!outcome)
            qFatal("operation failed");
        return std::move(*outcome);
    }

private slots:
    // The order is fixed: the client is built from the running process, and the login needs that
    // client.
    void initTestCase()
    {
        DevCloudProcess::Options options;
        options.tls = true;
        cloud_ = std::make_unique<DevCloudProcess>(options);
        QVERIFY2(cloud_->start(), qPrintable(cloud_->errorString()));
        client_ = DevCloudClient::api(*cloud_);
        token_ = value(login(client_, cloud_->email(), cloud_->password(), {})).accessToken;
    }

    void saveAndLoadBack()
    {
        const QUuid project =
            value(createProject(client_, QStringLiteral("Interview"), {QStringLiteral("Anna")},
                                AudioProjectType::documentary, token_, {}))
                .id;
        const auto tokens = std::make_shared<VolatileTokenStore>();
        // The controller is given only the store, not the token, so the token has to be saved
        // before the first load.
        QVERIFY(QCoro::waitFor(tokens->save(token_)).has_value());
        AudioExportController controller(std::make_shared<LiveAudioExportAPI>(client_), tokens);

        QCOMPARE(QCoro::waitFor(controller.loadSettings(project)),
                 AudioExportSettingsLoadOutcome::noSettings());

        // No event loop runs between the two saves, and the load below must show the second one:
        // Final Cut, with 29.9705 snapped to 29.97.
        controller.saveSettings(project, AudioExportDestination::resolve(), 25);
        controller.saveSettings(project, AudioExportDestination::finalCut(), 29.9705);
        QVERIFY(QTest::qWaitFor([&] { return !controller.hasSettingsWriteTask(); }, 10'000));
        QCOMPARE(controller.settingsWriteFailureProjectID(), std::nullopt);

        const AudioExportSettings expected{project, AudioExportDestination::finalCut(), 29.97};
        QCOMPARE(QCoro::waitFor(controller.loadSettings(project)),
                 AudioExportSettingsLoadOutcome::loaded(expected));

        // The service refuses a project that is not the user's; the failure names that project.
        const QUuid stranger = QUuid::createUuid();
        controller.saveSettings(stranger, AudioExportDestination::premiere(), 24);
        QVERIFY(QTest::qWaitFor([&] { return !controller.hasSettingsWriteTask(); }, 10'000));
        QCOMPARE(controller.settingsWriteFailureProjectID(), std::optional(stranger));
        // A project that cannot be read gives unavailable, distinct from the noSettings of an
        // accessible project with nothing saved.
        QCOMPARE(QCoro::waitFor(controller.loadSettings(stranger)),
                 AudioExportSettingsLoadOutcome::unavailable());
    }
};

TAVLIN_TEST(AudioExportSettingsDevCloudTest)

} // namespace audio_export_settings_dev_cloud_test

#include "AudioExportSettingsDevCloudTest.moc"
