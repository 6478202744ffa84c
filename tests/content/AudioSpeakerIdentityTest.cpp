/*
 * Covers the speaker identity data from reply to save: decoding JSON, validating envelopes and
 * proposals, limiting and building a save, and checking what the save returned. Most tests are
 * tables whose rows change one detail of a good fixture and name the expected result. Decoding and
 * validation are told apart, since a reply may have the right shape and still break a rule. The
 * fixtures share revision 7 and two speakers, and several rows rely on the exact values stored in
 * them.
 */
#include "content/AudioSpeakerIdentity.h"

#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

namespace audio_speaker_identity_test {

using namespace tavlin;

namespace {

const QUuid file = QUuid::fromString(u"0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11");
// Differs from the other file id in its last digit alone, so a comparison of just part of the id
// would not pass.
const QUuid otherFile = QUuid::fromString(u"0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e12");
const QUuid speakerA = QUuid::fromString(u"11111111-1111-4111-8111-111111111111");
const QUuid speakerB = QUuid::fromString(u"22222222-2222-4222-8222-222222222222");
const QString token(64, u'a');

// With decodingFails there is no value at all, because a key is missing or has the wrong type.
// With rejected the object decodes and validate() then refuses its contents.
enum class Outcome { accepted, decodingFails, rejected };

// Holds all eleven keys, so rows can remove or replace single ones. The states matter to
// savedChangesMustShow(): the name is unconfirmed and the role only legacy, so neither passes for
// confirmed until a row sets it.
QJsonObject identityJSON(const QUuid &id, const QString &label)
{
    return {{"id", id.toString(QUuid::WithoutBraces)},
            {"speaker_id_original", label},
            {"display_name", "Anna"},
            {"role_code", "host"},
            {"context", "Bride's sister"},
            {"confidence_value", 0.75},
            {"confidence_tier", "medium"},
            {"user_confirmed", false},
            {"name_confirmation", "unconfirmed"},
            {"role_confirmation", "legacy"},
            {"confidence_origin", "retained_estimate"}};
}

QJsonObject roleJSON(const QString &code, const QString &ru = QStringLiteral("Ведущий"))
{
    return {{"code", code}, {"labels", QJsonObject{{"en", "Host"}, {"ru", ru}}}};
}

QJsonObject envelopeJSON()
{
    return {
        {"file_id", file.toString(QUuid::WithoutBraces).toUpper()},
        {"source_revision", 7},
        {"speakers", QJsonArray{identityJSON(speakerA, "SPEAKER_00"), identityJSON(speakerB, "SPEAKER_01")}},
        {"role_options", QJsonArray{roleJSON("host"), roleJSON("guest")}}};
}

QJsonObject proposalsJSON()
{
    // The entries under role_details and speakers mix objects, numbers and text, which shows that
    // these parts are accepted in any JSON shape. The suggestions are stricter: a number there
    // makes decoding fail.
    return {{"file_id", file.toString(QUuid::WithoutBraces)},
            {"source_revision", 7},
            {"source_token", token},
            {"proposals", QJsonArray{QJsonObject{{"id", speakerA.toString(QUuid::WithoutBraces)},
                                                 {"source_label", "SPEAKER_00"},
                                                 {"display_name", "Anna"}}}},
            {"suggestions", QJsonObject{{"SPEAKER_00", "Anna"}}},
            {"roles", QJsonObject{{"SPEAKER_00", "host"}}},
            {"role_details", QJsonObject{{"SPEAKER_00", QJsonObject{{"evidence", QJsonArray{1, "x"}}}}}},
            {"speakers", QJsonArray{QJsonObject{{"label", "SPEAKER_00"}}, 3}},
            {"warnings", QJsonArray{}}};
}

template<class T> coding::Result<T> decodeObject(const QJsonObject &object)
{
    // The object goes through JSON text, so fixtures take the same path as bytes received in a
    // reply.
    return coding::decodeJSON<T>(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void setSpeakerKey(QJsonObject &envelope, int index, const char *key, const QJsonValue &value)
{
    // Qt's JSON arrays and objects are values, so these are copies. Each changed level has to be
    // written back into the one above it, or the edit would be lost.
    auto speakers = envelope["speakers"].toArray();
    auto speaker = speakers[index].toObject();
    // An undefined value removes the key, while a null value stays in the object as JSON null.
    // Rows need both: a null is accepted for an optional key but not for a required one.
    if (value.isUndefined())
        speaker.remove(QLatin1String(key));
    else
        speaker[QLatin1String(key)] = value;
    speakers[index] = speaker;
    envelope["speakers"] = speakers;
}

AudioSpeakerIdentityEnvelope savedEnvelope(qint64 revision)
{
    auto envelope = decodeObject<AudioSpeakerIdentityEnvelope>(envelopeJSON());
    Q_ASSERT(envelope);
    // Set on the decoded value instead of in the JSON, so that tests can use revisions up to the
    // largest qint64 without writing them as JSON numbers.
    envelope->sourceRevision = revision;
    return *envelope;
}

// The name has no default, so a row that leaves it alone says so with an explicit nullopt. An
// unset field means no change; an empty text is a value.
AudioSpeakerIdentityChange change(std::optional<QString> name, std::optional<QString> role = std::nullopt,
                                  std::optional<QString> note = std::nullopt, QUuid id = speakerA)
{
    return {id, std::move(name), std::move(role), std::move(note)};
}

} // namespace

// Decoding and the checks of the replies, the save limits, the save body, and the check of what
// a save returned.
class AudioSpeakerIdentityTest : public QObject
{
    Q_OBJECT

private slots:
    void envelopeRules()
    {
        using Mutation = std::function<void(QJsonObject &)>;
        const struct
        {
            const char *name;
            Mutation mutate;
            Outcome outcome;
        } cases[] = {
            {"as sent", [](QJsonObject &) {}, Outcome::accepted},
            {"nothing in it",
             [](QJsonObject &e) {
                 // A file without speakers or role options is valid; the rules for entries and
                 // duplicates then have nothing to check.
                 e["speakers"] = QJsonArray();
                 e["role_options"] = QJsonArray();
             },
             Outcome::accepted},
            {"optional keys null", [](QJsonObject &e) { setSpeakerKey(e, 0, "display_name", QJsonValue()); },
             Outcome::accepted},
            {"confidence beyond 1", [](QJsonObject &e) { setSpeakerKey(e, 0, "confidence_value", 7.5); },
             Outcome::accepted},
            {"empty Russian label",
             [](QJsonObject &e) { e["role_options"] = QJsonArray{roleJSON("host", "")}; }, Outcome::accepted},
            {"unknown confirmation",
             [](QJsonObject &e) { setSpeakerKey(e, 1, "name_confirmation", "pending"); },
             Outcome::decodingFails},
            {"origin missing",
             [](QJsonObject &e) { setSpeakerKey(e, 0, "confidence_origin", QJsonValue::Undefined); },
             Outcome::decodingFails},
            {"required flag null",
             [](QJsonObject &e) { setSpeakerKey(e, 0, "user_confirmed", QJsonValue()); },
             Outcome::decodingFails},
            {"id not a UUID", [](QJsonObject &e) { setSpeakerKey(e, 0, "id", "speaker-1"); },
             Outcome::decodingFails},
            {"revision as text", [](QJsonObject &e) { e["source_revision"] = "7"; }, Outcome::decodingFails},
            {"label without Russian",
             [](QJsonObject &e) {
                 // Both languages must be present. An empty Russian label, as in a row above,
                 // passes, but a missing key stops decoding.
                 e["role_options"] =
                     QJsonArray{QJsonObject{{"code", "host"}, {"labels", QJsonObject{{"en", "Host"}}}}};
             },
             Outcome::decodingFails},
            {"another file", [](QJsonObject &e) { e["file_id"] = otherFile.toString(QUuid::WithoutBraces); },
             Outcome::rejected},
            {"revision 0", [](QJsonObject &e) { e["source_revision"] = 0; }, Outcome::rejected},
            {"negative revision", [](QJsonObject &e) { e["source_revision"] = -3; }, Outcome::rejected},
            {"same speaker twice",
             [](QJsonObject &e) {
                 // Speakers count as duplicates by id; the different labels "A" and "B" do not
                 // save them.
                 e["speakers"] = QJsonArray{identityJSON(speakerA, "A"), identityJSON(speakerA, "B")};
             },
             Outcome::rejected},
            {"same role twice",
             [](QJsonObject &e) {
                 // Role options are compared by code. The reply is refused even though the two
                 // entries are identical.
                 e["role_options"] = QJsonArray{roleJSON("host"), roleJSON("host")};
             },
             Outcome::rejected},
            {"empty role code", [](QJsonObject &e) { e["role_options"] = QJsonArray{roleJSON("")}; },
             Outcome::rejected},
            {"empty label", [](QJsonObject &e) { setSpeakerKey(e, 1, "speaker_id_original", ""); },
             Outcome::rejected},
            {"capitalised tier", [](QJsonObject &e) { setSpeakerKey(e, 0, "confidence_tier", "High"); },
             Outcome::rejected},
            {"unknown origin", [](QJsonObject &e) { setSpeakerKey(e, 1, "confidence_origin", "guess"); },
             Outcome::rejected},
        };
        for (const auto &row : cases) {
            // Each row starts from a fresh object, so one mutation cannot leak into the next row.
            QJsonObject json = envelopeJSON();
            row.mutate(json);
            const auto decoded = decodeObject<AudioSpeakerIdentityEnvelope>(json);
            // Rows that must not decode end here, because there is no value to call validate() on.
            if (row.outcome == Outcome::decodingFails) {
                QVERIFY2(!decoded, row.name);
                continue;
            }
            QVERIFY2(decoded, row.name);
            // The same file id is passed for all rows, so the row that changes file_id is the one
            // that fails on it.
            const bool valid = decoded->validate(file).has_value();
            QVERIFY2(valid == (row.outcome == Outcome::accepted), row.name);
            if (!valid)
                QCOMPARE(decoded->validate(file).error(), APIError::invalidResponse);
        }

        // Numbers that JSON cannot carry still reach the check through other callers.
        for (double value : {std::nan(""), std::numeric_limits<double>::infinity()}) {
            // A confidence of 7.5 passes in the table above, so the range is not limited. What
            // gets refused here is a number that is not finite.
            auto envelope = savedEnvelope(7);
            envelope.speakers[0].confidenceValue = value;
            QVERIFY(!envelope.validate(file));
        }
    }

    void absentOptionalsStayOutOfTheEncoding()
    {
        QJsonObject json = identityJSON(speakerA, "SPEAKER_00");
        for (const char *key :
             {"display_name", "role_code", "context", "confidence_value", "confidence_tier"})
            json.remove(QLatin1String(key));
        const auto identity = decodeObject<AudioSpeakerIdentity>(json);
        QVERIFY(identity);
        QVERIFY(!identity->displayName && !identity->confidenceValue && !identity->confidenceTier);
        QCOMPARE(identity->roleConfirmation, AudioSpeakerIdentityConfirmation::legacy);
        const auto encoded = coding::encodeJSON(*identity);
        QVERIFY(encoded);
        const QJsonObject back = QJsonDocument::fromJson(*encoded).object();
        // Five of the eleven keys were removed. Six left means that absent optionals are omitted
        // rather than written as null.
        QCOMPARE(back.keys().size(), 6);
        QVERIFY(!back.contains("display_name") && !back.contains("confidence_tier"));
        QCOMPARE(back["id"].toString(), speakerA.toString(QUuid::WithoutBraces).toUpper());
        // Decoding the encoded form again must give an equal value, so that nothing is lost or
        // invented on the way.
        QCOMPARE(decodeObject<AudioSpeakerIdentity>(back), identity);
    }

    void proposalRules()
    {
        using Mutation = std::function<void(QJsonObject &)>;
        const struct
        {
            const char *name;
            Mutation mutate;
            Outcome outcome;
        } cases[] = {
            {"as sent", [](QJsonObject &) {}, Outcome::accepted},
            {"no proposals", [](QJsonObject &p) { p["proposals"] = QJsonArray(); }, Outcome::accepted},
            {"warnings missing", [](QJsonObject &p) { p.remove("warnings"); }, Outcome::decodingFails},
            {"suggestion not text",
             [](QJsonObject &p) {
                 // The key is unrelated to the listed speakers; the number as its value is what
                 // decoding refuses.
                 p["suggestions"] = QJsonObject{{"A", 1}};
             },
             Outcome::decodingFails},
            {"token upper case", [](QJsonObject &p) { p["source_token"] = QString(64, u'A'); },
             Outcome::rejected},
            {"token of 63", [](QJsonObject &p) { p["source_token"] = QString(63, u'a'); }, Outcome::rejected},
            {"token of 65", [](QJsonObject &p) { p["source_token"] = QString(65, u'a'); }, Outcome::rejected},
            {"token not hex", [](QJsonObject &p) { p["source_token"] = QString(64, u'g'); },
             Outcome::rejected},
            {"another revision", [](QJsonObject &p) { p["source_revision"] = 8; }, Outcome::rejected},
            {"another file", [](QJsonObject &p) { p["file_id"] = otherFile.toString(QUuid::WithoutBraces); },
             Outcome::rejected},
            {"one speaker twice",
             [](QJsonObject &p) {
                 // The repeated entry is a valid one by itself, so the row fails because of the
                 // duplicate and nothing else.
                 const auto one = p["proposals"].toArray()[0];
                 p["proposals"] = QJsonArray{one, one};
             },
             Outcome::rejected},
        };
        for (const auto &row : cases) {
            QJsonObject json = proposalsJSON();
            row.mutate(json);
            const auto decoded = decodeObject<AudioSpeakerIdentityProposals>(json);
            if (row.outcome == Outcome::decodingFails) {
                QVERIFY2(!decoded, row.name);
                continue;
            }
            QVERIFY2(decoded, row.name);
            // Revision 7 is the one the proposals were requested for. A reply with 8 decodes well
            // but describes a different state of the file, so it is refused.
            QVERIFY2(decoded->validate(file, 7).has_value() == (row.outcome == Outcome::accepted), row.name);
        }
    }

    void saveLimits()
    {
        // One Unicode scalar but two UTF-16 units, so 100 of them give a QString of size 200. The
        // row that uses them passes only if the name limit counts scalars and not QString::size().
        const QString emoji = QStringLiteral("\U0001F600");
        QList<AudioSpeakerIdentityChange> many;
        // Each change gets its own id; with a shared one the list would be refused for duplicates
        // before its length could matter. The first 200 form the largest list allowed, all 201 the
        // smallest one too long.
        for (int i = 0; i < 201; ++i)
            many.append(change(QStringLiteral("N"), std::nullopt, std::nullopt, QUuid::createUuid()));
        const struct
        {
            const char *name;
            qint64 revision;
            // A change needs at least one field. An empty note is enough, since it is a value to
            // store, but a name or role made of white space is refused. Two changes for one
            // speaker are refused even when they touch different fields.
            QList<AudioSpeakerIdentityChange> changes;
            // Optional, but if present it must be 64 lower-case hex digits; a wrong token is
            // refused rather than left out.
            std::optional<QString> token;
            bool allowed;
        } cases[] = {
            {"name", 1, {change("Anna")}, std::nullopt, true},
            {"revision 0", 0, {change("Anna")}, std::nullopt, false},
            {"no changes", 7, {}, std::nullopt, false},
            {"200 changes", 7, many.mid(0, 200), std::nullopt, true},
            {"201 changes", 7, many, std::nullopt, false},
            {"blank name", 7, {change(" \n\t")}, std::nullopt, false},
            {"100 scalars of name", 7, {change(emoji.repeated(100))}, std::nullopt, true},
            {"101 scalars of name", 7, {change(QString(101, u'a'))}, std::nullopt, false},
            {"nothing to change", 7, {change(std::nullopt)}, std::nullopt, false},
            {"empty note alone", 7, {change(std::nullopt, std::nullopt, "")}, std::nullopt, true},
            {"blank role", 7, {change(std::nullopt, "  ")}, std::nullopt, false},
            {"51 scalars of role", 7, {change(std::nullopt, QString(51, u'r'))}, std::nullopt, false},
            {"10000 scalars of note",
             7,
             {change(std::nullopt, std::nullopt, QString(10'000, u'n'))},
             std::nullopt,
             true},
            {"10001 scalars of note",
             7,
             {change(std::nullopt, std::nullopt, QString(10'001, u'n'))},
             std::nullopt,
             false},
            {"one speaker twice", 7, {change("Anna"), change(std::nullopt, "host")}, std::nullopt, false},
            {"token", 7, {change("Anna")}, token, true},
            {"upper-case token", 7, {change("Anna")}, token.toUpper(), false},
            {"short token", 7, {change("Anna")}, token.left(63), false},
        };
        for (const auto &row : cases) {
            const auto checked = checkSpeakerIdentityChangeLimits(row.revision, row.changes, row.token);
            QVERIFY2(checked.has_value() == row.allowed, row.name);
            // A broken limit is reported as a validation error, unlike a bad reply, which the
            // envelope check reports as invalidResponse.
            if (!checked)
                QCOMPARE(checked.error(), APIError::validation);
        }
    }

    void saveBody()
    {
        // The first change has white space around all fields and a role in capitals; the second
        // carries only an empty note.
        const QList<AudioSpeakerIdentityChange> changes{
            change(QStringLiteral("  Anna \n"), QStringLiteral(" HOST\t"), QStringLiteral(" note ")),
            change(std::nullopt, std::nullopt, QString(), speakerB)};
        const auto withoutToken = coding::encodeJSON(makeSpeakerIdentityBatch(7, changes, std::nullopt));
        QVERIFY(withoutToken);
        // Compared byte by byte, so key order counts as well. Texts are trimmed and the role is
        // lower-cased, " HOST\t" giving "host". Unset fields have no key, while the empty note
        // stays as an empty string. Without a token the body has no key for it at all.
        QCOMPARE(
            *withoutToken,
            QByteArray(R"({"expected_source_revision":7,"speakers":[{"context":"note","display_name":"Anna",)"
                       R"("id":"11111111-1111-4111-8111-111111111111","role_code":"host"},)"
                       R"({"context":"","id":"22222222-2222-4222-8222-222222222222"}]})"));
        const auto withToken = makeSpeakerIdentityBatch(7, changes, token);
        QCOMPARE(withToken.expectedSourceToken, GeneratedAPI::PatchField<QString>::value(token));
    }

    void savedChangesMustShow()
    {
        const auto confirmed = AudioSpeakerIdentityConfirmation::confirmed;
        const auto unconfirmed = AudioSpeakerIdentityConfirmation::unconfirmed;
        using Edit = std::function<void(AudioSpeakerIdentity &)>;
        const struct
        {
            const char *name;
            // The save is always checked against revision 7. The reply may still say 7 or may say
            // 8; 6 is older than the save and 9 means that a revision in between was skipped.
            qint64 returnedRevision;
            QList<AudioSpeakerIdentityChange> changes;
            // Applied to the first speaker of the returned envelope, to play what the service
            // stored. A row with an empty function keeps the fixture: name "Anna", role "host",
            // note "Bride's sister", nothing confirmed.
            Edit stored;
            bool accepted;
        } cases[] = {
            {"nothing sent, same revision", 7, {}, [](auto &) {}, true},
            {"nothing sent, next revision", 8, {}, [](auto &) {}, true},
            {"older revision", 6, {}, [](auto &) {}, false},
            {"revision skipped", 9, {}, [](auto &) {}, false},
            {"trimmed name confirmed",
             7,
             {change("  Anna \n")},
             [confirmed](auto &s) { s.nameConfirmation = confirmed; },
             true},
            {"name left unconfirmed",
             7,
             {change("  Anna \n")},
             [unconfirmed](auto &s) { s.nameConfirmation = unconfirmed; },
             false},
            {"name not stored",
             7,
             {change("Anna")},
             [confirmed](auto &s) {
                 // Confirmation alone is not enough; the stored name has to be there and match
                 // what was sent.
                 s.nameConfirmation = confirmed;
                 s.displayName.reset();
             },
             false},
            {"name in another normal form",
             7,
             {change(QStringLiteral("Ren\u00e9e"))},
             [confirmed](auto &s) {
                 // The sent name has é as one character, the stored one as e followed by a
                 // combining accent. They are different QStrings for the same text, so the check
                 // has to normalise both before comparing.
                 s.nameConfirmation = confirmed;
                 s.displayName = QStringLiteral("Rene\u0301e");
             },
             true},
            {"role lower-cased",
             7,
             {change(std::nullopt, " HOST ")},
             [confirmed](auto &s) { s.roleConfirmation = confirmed; },
             true},
            {"role kept in capitals",
             7,
             {change(std::nullopt, " HOST ")},
             [confirmed](auto &s) {
                 // The save sends " HOST " as "host", so a stored "HOST" is not the value sent,
                 // even though it is confirmed. The row before this one passes because the fixture
                 // already holds "host".
                 s.roleConfirmation = confirmed;
                 s.roleCode = QStringLiteral("HOST");
             },
             false},
            {"role only legacy", 7, {change(std::nullopt, "host")}, [](auto &) {}, false},
            {"note trimmed, no confirmation needed",
             7,
             {change(std::nullopt, std::nullopt, " Bride's sister ")},
             [](auto &) {},
             true},
            {"note not stored",
             7,
             {change(std::nullopt, std::nullopt, "x")},
             [](auto &s) { s.context.reset(); },
             false},
            {"unknown speaker",
             7,
             {change("Anna", std::nullopt, std::nullopt, QUuid::createUuid())},
             [](auto &) {},
             false},
        };
        for (const auto &row : cases) {
            auto envelope = savedEnvelope(row.returnedRevision);
            // The edit touches speaker A, the default target of change(), so sent and stored
            // values meet in the same entry.
            row.stored(envelope.speakers[0]);
            const auto checked = validateSpeakerIdentityChanges(envelope, file, 7, row.changes);
            QVERIFY2(checked.has_value() == row.accepted, row.name);
        }
        // The file is checked even when no changes were sent, so an empty list does not make any
        // envelope acceptable.
        QVERIFY(!validateSpeakerIdentityChanges(savedEnvelope(7), otherFile, 7, {}));
        // At the largest qint64 there is no next revision. The equal revision must be accepted
        // without working out "one more" on the way, because signed overflow is undefined
        // behaviour in C++.
        QVERIFY(validateSpeakerIdentityChanges(savedEnvelope(std::numeric_limits<qint64>::max()), file,
                                               std::numeric_limits<qint64>::max(), {}));
    }
};

TAVLIN_TEST(AudioSpeakerIdentityTest)

} // namespace audio_speaker_identity_test

#include "AudioSpeakerIdentityTest.moc"
