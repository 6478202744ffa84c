/*
 * Pins down how account, project and folder records are read from JSON and written back. Object
 * builders supply a valid reply, and the tests change one key at a time with the helpers with and
 * without, then compare the decoded record or the failure text. Decoding rows state the record by
 * name, and a table maps that name to the matching decoder. Other tests cover defaults, the three
 * states of patch fields, full round trips and equality. The builders return fresh objects, so no
 * test sees another's changes.
 */
#include "api/GeneratedAPIAccount.h"

#include "support/TestRegistry.h"
#include "RecordTestSupport.h"

#include <QHash>
#include <QTest>

namespace generated_api_account_test {

using namespace tavlin;
using namespace tavlin::GeneratedAPI;
using namespace Qt::StringLiterals;
using namespace tavlin::test;

namespace {

// These ids are the parsed forms of the texts in the builders below. Tests compare QUuid values,
// so the letter case of the JSON text does not matter on reading.
const QUuid userID = QUuid::fromString(u"5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f");
const QUuid projectID = QUuid::fromString(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
const QUuid folderID = QUuid::fromString(u"c0ffee00-1234-4abc-9def-0123456789ab");

// The flags, plan and token_type are left out on purpose of this object and authObject: the
// defaults test relies on their absence. The avatar_url key is present with null, because the key
// itself is required.
JSONValue::Object userObject()
{
    return {{"id", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"},
            {"email", "ana@example.com"},
            {"name", "Ana"},
            {"avatar_url", nullptr},
            {"created_at", "2024-05-01T10:00:00Z"}};
}

// Besides being valid, this object covers two lenient cases: owner_id is in upper case, and
// unknown_extra is a key the record does not know. Both must decode without a failure.
JSONValue::Object projectObject()
{
    return {{"id", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
            {"owner_id", "5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F"},
            {"title", "Wedding"},
            {"description", nullptr},
            {"key_people", JSONValue::Array{"Ana", "Ben"}},
            {"project_type", "wedding"},
            {"project_kind", "audio"},
            {"status", "active"},
            {"is_starred", false},
            {"folder_id", nullptr},
            {"created_at", "2024-05-01T10:00:00Z"},
            {"updated_at", "2024-05-02T10:00:00Z"},
            {"unknown_extra", JSONValue::Object{{"x", 1}}}};
}

// The times are plain marks such as t1, which works because the record keeps them as text and does
// not parse them as dates.
JSONValue::Object folderObject()
{
    return {{"id", "c0ffee00-1234-4abc-9def-0123456789ab"},
            {"owner_id", "5f0c1c3e-8a4b-4c2d-9e1f-0a1b2c3d4e5f"},
            {"name", "Clients"},
            {"sort_order", 2},
            {"created_at", "t1"},
            {"updated_at", "t2"}};
}

JSONValue::Object authObject(JSONValue::Object user)
{
    return {{"access_token", "tok"}, {"user", std::move(user)}};
}

// "" when the text decodes as the named record, else the failure.
QString failureDecoding(const QString &record, const QByteArray &json)
{
    // The table is built once, on the first call. A row's record name has to match one of these
    // keys, so a new record type needs an entry here before a row can use it.
    static const FailureDecoders decoders{
        {u"AuthResponse"_s, &failureOf<AuthResponse>},
        {u"UserResponse"_s, &failureOf<UserResponse>},
        {u"ProjectResponse"_s, &failureOf<ProjectResponse>},
        {u"ProjectUpdate"_s, &failureOf<ProjectUpdate>},
        {u"FolderResponse"_s, &failureOf<FolderResponse>},
        {u"FolderCreate"_s, &failureOf<FolderCreate>},
        {u"LoginRequest"_s, &failureOf<LoginRequest>},
        {u"MessageResponse"_s, &failureOf<MessageResponse>},
    };
    // The qualifier names the shared three-argument helper, not this function of the same name.
    return test::failureDecoding(decoders, record, json);
}

} // namespace

class GeneratedAPIAccountTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodingFollowsEachFieldsRule_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("failure");
        // Turns the value into JSON text before storing it, so a row exercises the parser as well
        // as the record's decoder. An empty failure means the record must decode.
        const auto row = [](const char *name, const char *record, const JSONValue &value, QString failure) {
            QTest::newRow(name) << QString::fromLatin1(record) << text(value) << failure;
        };
        const JSONValue::Object user = userObject();
        const JSONValue::Object project = projectObject();
        const JSONValue::Object folder = folderObject();

        row("login reply", "AuthResponse", authObject(user), {});
        row("login reply without access_token", "AuthResponse", without(authObject(user), u"access_token"_s),
            u"access_token | key missing"_s);
        row("login reply without user", "AuthResponse", without(authObject(user), u"user"_s),
            u"user | key missing"_s);
        // The default for token_type covers an absent or null key, not a value of the wrong type,
        // which is still a failure.
        row("login reply with a numeric token_type", "AuthResponse",
            with(authObject(user), u"token_type"_s, 1),
            u"token_type | type mismatch: expected text, found a number"_s);
        // The path is built from the outside in: the bad id sits in the nested account, so it is
        // reported as user.id and not as id.
        row("login reply with a bad user id", "AuthResponse", authObject(with(user, u"id"_s, "nope")),
            u"user.id | malformed UUID"_s);
        // A nullable field is not an optional key. With avatar_url set to null the account
        // decodes, as the plain login row shows, but without the key it fails.
        row("account without avatar_url", "UserResponse", without(user, u"avatar_url"_s),
            u"avatar_url | key missing"_s);
        row("account with a null email", "UserResponse", with(user, u"email"_s, nullptr),
            u"email | value is null"_s);
        row("account with a numeric flag", "UserResponse", with(user, u"is_admin"_s, 1),
            u"is_admin | type mismatch: expected a Boolean, found a number"_s);
        row("account with a numeric plan", "UserResponse", with(user, u"plan"_s, 2),
            u"plan | type mismatch: expected text, found a number"_s);
        row("project with unknown keys and lower-case ids", "ProjectResponse", project, {});
        // These four keys must be present, even though projectObject shows that description and
        // folder_id may hold null. The row name and the expected path are both built from the key,
        // so adding a key to the list is enough to cover it.
        for (const char *key : {"description", "key_people", "project_type", "folder_id"})
            row(qPrintable(u"project without "_s + QLatin1StringView(key)), "ProjectResponse",
                without(project, QString::fromLatin1(key)), QLatin1StringView(key) + u" | key missing"_s);
        row("project with a malformed folder_id", "ProjectResponse",
            with(project, u"folder_id"_s, "folder-1"), u"folder_id | malformed UUID"_s);
        // QUuid::fromString accepts braces, so this row holds the decoder to a stricter form: the
        // same id without braces is valid, with braces it is malformed.
        row("project with a braced id", "ProjectResponse",
            with(project, u"id"_s, "{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"), u"id | malformed UUID"_s);
        // Array positions in a path count from zero: Ana is entry 0, so the number 3 is reported
        // at key_people[1].
        row("project with a numeric key person", "ProjectResponse",
            with(project, u"key_people"_s, JSONValue::Array{"Ana", 3}),
            u"key_people[1] | type mismatch: expected text, found a number"_s);
        row("project with a null is_starred", "ProjectResponse", with(project, u"is_starred"_s, nullptr),
            u"is_starred | value is null"_s);
        // An update needs no key at all, so an object with one key is enough here. A key that is
        // present is still checked for its type and form.
        row("project update with a malformed folder_id", "ProjectUpdate",
            JSONValue::Object{{"folder_id", "x"}}, u"folder_id | malformed UUID"_s);
        row("project update with a numeric title", "ProjectUpdate", JSONValue::Object{{"title", 5}},
            u"title | type mismatch: expected text, found a number"_s);
        row("folder", "FolderResponse", folder, {});
        row("folder with a fractional sort_order", "FolderResponse", with(folder, u"sort_order"_s, 1.5),
            u"sort_order | not a whole number in the signed 64-bit range"_s);
        // This number is 2^63, one more than the largest signed 64-bit value, 9223372036854775807.
        // It is parsed from text because it does not fit a qint64 literal.
        row("folder with a sort_order beyond 64 bits", "FolderResponse",
            with(folder, u"sort_order"_s, JSONValue::fromJson("9223372036854775808").value()),
            u"sort_order | not a whole number in the signed 64-bit range"_s);
        // The object has two faults, a numeric id and a missing name, but decoding stops at the
        // first field that fails, so only id is reported.
        row("first failure in declaration order", "FolderResponse",
            with(without(folder, u"name"_s), u"id"_s, 1),
            u"id | type mismatch: expected a UUID, found a number"_s);
        // Digits inside a text are not converted: "1" is refused where the number 1 would be
        // accepted.
        row("new folder with a text sort_order", "FolderCreate",
            JSONValue::Object{{"name", "a"}, {"sort_order", "1"}},
            u"sort_order | type mismatch: expected an integer, found text"_s);
        row("login request without password", "LoginRequest", JSONValue::Object{{"email", "a"}},
            u"password | key missing"_s);
        // An empty object is a complete acknowledgement, since status has a default. The default's
        // value is checked in otherDefaultsAndOptionals.
        row("empty acknowledgement", "MessageResponse", JSONValue::Object{}, {});
        // The failure lies in the root value, so its path is empty and the expected text starts
        // with the space before the bar.
        row("acknowledgement as array", "MessageResponse", JSONValue::Array{},
            u" | type mismatch: expected an object, found an array"_s);
    }

    void decodingFollowsEachFieldsRule()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, failure);
        QCOMPARE(failureDecoding(record, json), failure);
    }

    // Both rows share one set of expectations, which is the point: a key set to null must give the
    // same default as a key left out.
    void absentDefaultsDecodeToTheirValuesAndAreWrittenBack_data()
    {
        QTest::addColumn<bool>("explicitNull");
        QTest::newRow("keys left out") << false;
        QTest::newRow("keys set to null") << true;
    }

    void absentDefaultsDecodeToTheirValuesAndAreWrittenBack()
    {
        QFETCH(bool, explicitNull);
        JSONValue::Object user = userObject();
        JSONValue::Object auth = authObject(user);
        if (explicitNull) {
            for (const char *key : {"is_admin", "email_verified", "notify_email", "notify_project_updates",
                                    "notify_marketing", "plan"})
                user.insert_or_assign(QString::fromLatin1(key), nullptr);
            // authObject took its own copy of user before the nulls were added, so the reply has
            // to be built again. Changing user alone would leave the old account inside auth and
            // test nothing new.
            auth = with(authObject(user), u"token_type"_s, nullptr);
        }

        const coding::Result<AuthResponse> decoded = coding::decode<AuthResponse>(auth);
        QVERIFY(decoded.has_value());
        QCOMPARE(decoded->tokenType, u"bearer"_s);
        const UserResponse &account = decoded->user;
        QCOMPARE(account.id, userID);
        QVERIFY(!account.avatarUrl);
        // Unlike avatar_url, plan may be missing altogether and then simply stays empty.
        QVERIFY(!account.plan);
        QCOMPARE(account.isAdmin, false);
        QCOMPARE(account.emailVerified, false);
        // Not every flag defaults to false: the email and project update notices start switched
        // on, and the marketing notice switched off.
        QCOMPARE(account.notifyEmail, true);
        QCOMPARE(account.notifyProjectUpdates, true);
        QCOMPARE(account.notifyMarketing, false);

        // Writing does not restore the input. Defaults that were absent or null come out as
        // explicit values, the id comes out in upper case, and the empty avatar_url and plan lose
        // their keys.
        const JSONValue::Object written = encodedObject(*decoded);
        QCOMPARE(written.at(u"token_type"_s), JSONValue("bearer"));
        const JSONValue::Object writtenUser = *written.at(u"user"_s).asObject();
        QCOMPARE(writtenUser, (JSONValue::Object{{"id", "5F0C1C3E-8A4B-4C2D-9E1F-0A1B2C3D4E5F"},
                                                 {"email", "ana@example.com"},
                                                 {"name", "Ana"},
                                                 {"created_at", "2024-05-01T10:00:00Z"},
                                                 {"is_admin", false},
                                                 {"email_verified", false},
                                                 {"notify_email", true},
                                                 {"notify_project_updates", true},
                                                 {"notify_marketing", false}}));
        // The null avatar is written without its key, so the account does not read back.
        QVERIFY(!coding::decode<UserResponse>(writtenUser).has_value());
    }

    void otherDefaultsAndOptionals()
    {
        QCOMPARE(coding::decodeJSON<MessageResponse>("{}").value().status, u"ok"_s);
        QCOMPARE(encodedObject(MessageResponse{}), (JSONValue::Object{{"status", "ok"}}));

        // A null sort_order turns into 0 on reading and is written as 0, so the null does not
        // survive a round trip.
        const FolderCreate folder =
            coding::decodeJSON<FolderCreate>(R"({"name":"A","sort_order":null})").value();
        QCOMPARE(folder, (FolderCreate{u"A"_s, 0}));
        QCOMPARE(encodedObject(folder), (JSONValue::Object{{"name", "A"}, {"sort_order", 0}}));

        // Two rules meet here: the null description becomes an empty optional, and the missing
        // project_kind becomes "audio".
        const ProjectCreate fromTitle =
            coding::decodeJSON<ProjectCreate>(R"({"title":"T","description":null})").value();
        QCOMPARE(fromTitle, (ProjectCreate{u"T"_s, std::nullopt, std::nullopt, std::nullopt, u"audio"_s}));
        // Empty optionals are left out instead of being written as null, so only three of the five
        // fields appear.
        QCOMPARE(encodedObject(ProjectCreate{u"T"_s, {}, {}, u"wedding"_s, u"audio"_s}),
                 (JSONValue::Object{{"title", "T"}, {"project_type", "wedding"}, {"project_kind", "audio"}}));
    }

    void patchFieldsRoundTripInAllThreeStates_data()
    {
        QTest::addColumn<ProjectUpdate>("update");
        QTest::addColumn<QByteArray>("json");
        // A default-constructed update has its patch fields omitted, which is why the empty one
        // encodes as {}. The updates below set just the fields they want sent.
        ProjectUpdate star;
        star.isStarred = PatchField<bool>::value(true);
        ProjectUpdate outOfFolder;
        outOfFolder.folderId = PatchField<QUuid>::null();
        ProjectUpdate intoFolder;
        intoFolder.folderId = PatchField<QUuid>::value(folderID);
        ProjectUpdate renameAndClear;
        renameAndClear.title = PatchField<QString>::value(u"New"_s);
        renameAndClear.description = PatchField<QString>::null();
        renameAndClear.keyPeople = PatchField<QStringList>::value({u"A"_s, u"B"_s});
        QTest::newRow("nothing") << ProjectUpdate{} << QByteArray("{}");
        QTest::newRow("star") << star << QByteArray(R"({"is_starred":true})");
        // Null is an instruction here, to take the project out of its folder, and so it must be
        // written. Leaving the key out would mean no change.
        QTest::newRow("out of its folder") << outOfFolder << QByteArray(R"({"folder_id":null})");
        QTest::newRow("into a folder")
            << intoFolder << QByteArray(R"({"folder_id":"C0FFEE00-1234-4ABC-9DEF-0123456789AB"})");
        // Keys are written in alphabetical order, not in the order the fields were set. The
        // comparison is byte for byte, so an expected text in another order would fail.
        QTest::newRow("rename and clear")
            << renameAndClear << QByteArray(R"({"description":null,"key_people":["A","B"],"title":"New"})");
    }

    // Checks both directions with the same pair, so each expected text has to be exactly what the
    // encoder produces, including upper-case ids.
    void patchFieldsRoundTripInAllThreeStates()
    {
        QFETCH(ProjectUpdate, update);
        QFETCH(QByteArray, json);
        QCOMPARE(coding::encodeJSON(update).value(), json);
        const coding::Result<ProjectUpdate> decoded = coding::decodeJSON<ProjectUpdate>(json);
        QVERIFY(decoded.has_value());
        QVERIFY(*decoded == update);
    }

    void folderUpdateReadsOmittedAndValue()
    {
        const FolderUpdate rename = coding::decodeJSON<FolderUpdate>(R"({"name":"X"})").value();
        QVERIFY(rename == (FolderUpdate{PatchField<QString>::value(u"X"_s), PatchField<qint64>::omitted()}));
        const FolderUpdate move{PatchField<QString>::omitted(), PatchField<qint64>::value(3)};
        QCOMPARE(coding::encodeJSON(move).value(), QByteArray(R"({"sort_order":3})"));
        // An omitted and a null name both carry no text, yet they must not compare equal, because
        // one keeps the name and the other sends null.
        QVERIFY(!(move == FolderUpdate{PatchField<QString>::null(), PatchField<qint64>::value(3)}));
        QVERIFY(!(move == FolderUpdate{PatchField<QString>::omitted(), PatchField<qint64>::value(4)}));
    }

    void recordsRoundTripThroughJSON()
    {
        // The optional fields are filled too, so the comparison below would notice one that is
        // lost on writing or reading.
        const ProjectResponse project{projectID,  userID,     u"T"_s,        u"D"_s, QStringList{u"Ana"_s},
                                      u"event"_s, u"audio"_s, u"archived"_s, true,   folderID,
                                      u"c"_s,     u"u"_s};
        const QByteArray json = coding::encodeJSON(project).value();
        QVERIFY(json.contains(R"("id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D")"));
        QCOMPARE(coding::decodeJSON<ProjectResponse>(json).value(), project);

        // "mac" differs from the default "bearer". If token_type were dropped on the way, the
        // default would take its place and the comparison would fail.
        const AuthResponse auth{u"tok"_s, u"mac"_s,
                                UserResponse{userID, u"e"_s, u"n"_s, u"https://a/b.png"_s, u"c"_s, true,
                                             u"pro"_s, true, false, false, true}};
        QCOMPARE(coding::decodeJSON<AuthResponse>(coding::encodeJSON(auth).value()).value(), auth);

        // A list reply has an array at its root, with no object around it, and decodes straight
        // into a QList.
        const QList<FolderResponse> folders =
            coding::decodeJSON<QList<FolderResponse>>(text(JSONValue::Array{folderObject(), folderObject()}))
                .value();
        QCOMPARE(folders.size(), 2);
        QCOMPARE(folders[1], (FolderResponse{folderID, userID, u"Clients"_s, 2, u"t1"_s, u"t2"_s}));
    }

    void equalityComparesEveryField()
    {
        const ProjectResponse base = coding::decode<ProjectResponse>(projectObject()).value();
        // Start from one decoded record and change a single field per copy, so an unequal result
        // can come from that field alone.
        ProjectResponse reordered = base;
        reordered.keyPeople = QStringList{u"Ben"_s, u"Ana"_s};
        ProjectResponse withoutPeople = base;
        withoutPeople.keyPeople.reset();
        ProjectResponse described = base;
        // An empty description is a value and differs from the null one in base, which decodes to
        // no description.
        described.description = u""_s;
        QVERIFY(base == coding::decode<ProjectResponse>(projectObject()).value());
        QVERIFY(!(base == reordered));
        QVERIFY(!(base == withoutPeople));
        QVERIFY(!(base == described));
        // The two copies held their people in different orders before the reset. Once both are
        // empty, the earlier contents must not count.
        ProjectResponse otherWithoutPeople = reordered;
        otherWithoutPeople.keyPeople.reset();
        QVERIFY(withoutPeople == otherWithoutPeople);
    }
};

TAVLIN_TEST(GeneratedAPIAccountTest)

} // namespace generated_api_account_test

#include "GeneratedAPIAccountTest.moc"
