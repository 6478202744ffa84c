/*
 * Checks how audio and XML material identities of a project are turned into resolutions,
 * classifications and request fields. Table-driven slots feed contradictory as well as consistent
 * identities and compare the whole result, so a state that disagrees with its identifiers must
 * come out as invalid. Later slots build values by hand, to separate what affects classification
 * from what affects equality, and to fix the textual form of the generation pins. The rows share
 * one project, file and context id and one digest.
 */
#include "api/operations/ProjectCurrentMaterials.h"
#include "api/operations/ScenarioGenerationPins.h"
#include "model/CurrentMaterialsClassification.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace current_materials_model_test {

using namespace tavlin;

namespace {

using State = CurrentMaterialIdentityState;
using Resolution = ProjectAudioMaterialResolution;
using Side = CurrentMaterialsClassification::Side;

const QUuid project{QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}")};
const QUuid file{QStringLiteral("{bbbbbbbb-0000-4000-8000-000000000002}")};
const QUuid context{QStringLiteral("{cccccccc-0000-4000-8000-000000000003}")};
// Sixty-four hexadecimal characters, the length of a SHA-256 digest written as text.
const QString digest(64, u'a');

// Lets a data row say with a bool whether an id is there: false gives nullopt, which is not the
// same as a null QUuid.
std::optional<QUuid> uuid(bool present, const QUuid &id)
{
    return present ? std::optional(id) : std::nullopt;
}

} // namespace

// The class is declared in a .cpp file, so the moc output has to be included at the end of it;
// without that include the meta-object code is not compiled in.
class CurrentMaterialsModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before the slot of the same name and then runs that slot once for each
    // row. The values streamed into a row must match the columns in order and type.
    void audioIdentityResolution_data()
    {
        QTest::addColumn<CurrentAudioMaterialIdentity>("identity");
        QTest::addColumn<Resolution>("expected");

        // Builds the expected success value. It uses the same project and file as the inputs, so a
        // row varies just in lifecycle and digest.
        const auto material = [](FileLifecycleStatus lifecycle, std::optional<QString> sha) {
            return Resolution::resolved({project, file, lifecycle, std::move(sha)});
        };
        QTest::newRow("resolved, digest carried")
            << CurrentAudioMaterialIdentity{State::resolved, file, FileLifecycleStatus::ready, digest}
            << material(FileLifecycleStatus::ready, digest);
        // The digest is never examined, so a malformed one passes through.
        QTest::newRow("resolved without lifecycle is unknown")
            << CurrentAudioMaterialIdentity{State::resolved, file, std::nullopt, QStringLiteral("x")}
            << material(FileLifecycleStatus::unknown, QStringLiteral("x"));
        // A resolved state needs a file id; a ready lifecycle does not make up for its absence.
        QTest::newRow("resolved without file")
            << CurrentAudioMaterialIdentity{State::resolved, std::nullopt, FileLifecycleStatus::ready,
                                            std::nullopt}
            << Resolution::of(Resolution::Kind::invalid);
        // A leftover digest does not spoil an empty identity, whereas a file id or a lifecycle
        // does, as the next two rows show.
        QTest::newRow("empty") << CurrentAudioMaterialIdentity{State::empty, std::nullopt, std::nullopt,
                                                               digest}
                               << Resolution::of(Resolution::Kind::empty);
        QTest::newRow("empty naming a file")
            << CurrentAudioMaterialIdentity{State::empty, file, std::nullopt, std::nullopt}
            << Resolution::of(Resolution::Kind::invalid);
        QTest::newRow("empty with only a lifecycle")
            << CurrentAudioMaterialIdentity{State::empty, std::nullopt, FileLifecycleStatus::pending,
                                            std::nullopt}
            << Resolution::of(Resolution::Kind::invalid);
        QTest::newRow("unresolved") << CurrentAudioMaterialIdentity{State::unresolved, std::nullopt,
                                                                    std::nullopt, std::nullopt}
                                    << Resolution::of(Resolution::Kind::unresolved);
        // The unresolved state is held to the same rule as the empty one: naming a file
        // contradicts it.
        QTest::newRow("unresolved naming a file")
            << CurrentAudioMaterialIdentity{State::unresolved, file, std::nullopt, std::nullopt}
            << Resolution::of(Resolution::Kind::invalid);
    }

    void audioIdentityResolution()
    {
        QFETCH(CurrentAudioMaterialIdentity, identity);
        QFETCH(Resolution, expected);
        // The project is passed in separately because the identity has none, and the resolved
        // value is expected to carry it.
        QCOMPARE(Resolution::resolving(identity, project), expected);
    }

    void classificationOfMaterials_data()
    {
        QTest::addColumn<CurrentAudioMaterialIdentity>("audio");
        QTest::addColumn<State>("xmlState");
        QTest::addColumn<bool>("xmlFile");
        QTest::addColumn<bool>("xmlContext");
        QTest::addColumn<QString>("expected");

        // No lifecycle is given here, and the audio side is still expected to read as resolved.
        const CurrentAudioMaterialIdentity resolvedAudio{State::resolved, file, std::nullopt, std::nullopt};
        // A value-initialised identity has to count as empty; the rows below depend on that
        // default.
        const CurrentAudioMaterialIdentity emptyAudio{};
        const CurrentAudioMaterialIdentity badAudio{State::empty, file, std::nullopt, std::nullopt};
        QTest::newRow("resolved audio, unresolved xml")
            << resolvedAudio << State::unresolved << false << false
            << QStringLiteral("state=resolved,audio=resolved,xml=unresolved");
        QTest::newRow("both resolved") << resolvedAudio << State::resolved << true << true
                                       << QStringLiteral("state=resolved,audio=resolved,xml=resolved");
        // Resolved XML needs both a file and a context. With the file alone the XML side is
        // invalid, while the audio side keeps its own result.
        QTest::newRow("resolved xml without context")
            << emptyAudio << State::resolved << true << false
            << QStringLiteral("state=resolved,audio=empty,xml=invalid");
        QTest::newRow("empty xml naming a context")
            << emptyAudio << State::empty << false << true
            << QStringLiteral("state=resolved,audio=empty,xml=invalid");
        // Both sides are contradictory here, yet the leading state stays resolved: it does not
        // summarise the two sides.
        QTest::newRow("unresolved xml naming a file")
            << badAudio << State::unresolved << true << false
            << QStringLiteral("state=resolved,audio=invalid,xml=invalid");
    }

    void classificationOfMaterials()
    {
        QFETCH(CurrentAudioMaterialIdentity, audio);
        QFETCH(State, xmlState);
        QFETCH(bool, xmlFile);
        QFETCH(bool, xmlContext);
        QFETCH(QString, expected);

        // The flags become optional ids here. The last two XML members stay unset, since no row is
        // about them.
        const ProjectCurrentMaterials materials{
            project,
            3,
            audio,
            {xmlState, uuid(xmlFile, file), uuid(xmlContext, context), std::nullopt, std::nullopt}};
        QCOMPARE(CurrentMaterialsClassification::fromMaterials(materials).text(), expected);
    }

    void xmlLifecycleAndDigestDoNotClassifyButDoCompare()
    {
        // Both identities are left at their defaults, so each side starts out empty.
        ProjectCurrentMaterials materials{project, 1, {}, {}};
        // A lifecycle on empty XML leaves it empty, unlike the audio resolution above, where an
        // empty identity with a lifecycle is invalid.
        materials.xml.lifecycleStatus = FileLifecycleStatus::failed;
        QCOMPARE(CurrentMaterialsClassification::fromMaterials(materials),
                 CurrentMaterialsClassification::resolved(Side::empty, Side::empty));

        // Equality is shown on an untouched copy first, so that the inequalities below can be put
        // down to the one digest changed.
        ProjectCurrentMaterials other = materials;
        QCOMPARE(other, materials);
        other.xml.storageSha256 = digest;
        QVERIFY(other != materials);
        // Undoes the XML change; otherwise the audio check would pass because of the earlier
        // difference.
        other = materials;
        other.audio.storageSha256 = digest;
        QVERIFY(other != materials);
    }

    void pinsWireForm()
    {
        // The ids are written in upper case with braces to prove that the output is normalised,
        // not echoed.
        const ScenarioGenerationPins pins{QUuid(QStringLiteral("{ABCDEF01-0000-4000-8000-00000000000A}")),
                                          QUuid(QStringLiteral("{ABCDEF02-0000-4000-8000-00000000000B}")), 7,
                                          QUuid(QStringLiteral("{ABCDEF03-0000-4000-8000-00000000000C}"))};
        // Comparing whole maps also catches a missing or an additional key. The revision is
        // expected as decimal text, so 7 becomes "7".
        const QMap<QString, QString> expected{
            {QStringLiteral("sync_run_id"), QStringLiteral("abcdef01-0000-4000-8000-00000000000a")},
            {QStringLiteral("project_transcript_id"), QStringLiteral("abcdef02-0000-4000-8000-00000000000b")},
            {QStringLiteral("project_transcript_revision"), QStringLiteral("7")},
            {QStringLiteral("audio_selects_version_id"),
             QStringLiteral("abcdef03-0000-4000-8000-00000000000c")},
        };
        QCOMPARE(pins.identityFields(), expected);
    }
};

TAVLIN_TEST(CurrentMaterialsModelTest)

} // namespace current_materials_model_test

#include "CurrentMaterialsModelTest.moc"
