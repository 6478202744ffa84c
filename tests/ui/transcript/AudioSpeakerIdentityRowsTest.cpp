/*
 * Checks how a speaker, its draft and the optional proposals become the texts and flags of a row,
 * how proposals become notes, and how failures are worded in English and Russian. The builders at
 * the top make one speaker, an envelope with two roles and an unedited draft, and rowOf passes
 * them to AudioSpeakerIdentityRow::make at position 0. No store or view runs here: a case changes
 * a field of the speaker, the draft or the proposals, builds the result again and compares plain
 * values.
 */
#include "ui/transcript/AudioSpeakerIdentityRows.h"
#include "support/TestRegistry.h"
#include "ui/transcript/AudioSpeakerIdentityCatalog.h"

#include <QTest>

namespace audio_speaker_identity_rows_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// The id contains hex letters, so the identifier check in roleAndNoteToggles can tell the two
// cases apart: QUuid prints lower case, while the identifier is expected with AAAA.
const QUuid anna = QUuid::fromString(u"11111111-aaaa-4000-8000-000000000001");

// Speakers made here share one id, whatever their label. Leaving out the name keeps the optional
// empty, which is not the same as a blank name: for the label Interviewer, no name gives the title
// Interviewer, but a name of one space gives "Speaker 5".
AudioSpeakerIdentity speaker(QString label, std::optional<QString> name = std::nullopt,
                             std::optional<QString> role = std::nullopt)
{
    AudioSpeakerIdentity s;
    s.id = anna;
    s.speakerIDOriginal = std::move(label);
    s.displayName = std::move(name);
    s.roleCode = std::move(role);
    s.confidenceOrigin = QStringLiteral("retained_estimate");
    return s;
}

// The fields are filled by position, so their order has to follow the struct. Host comes before
// guest, and the role titles, codes and indexes expected below count in that order.
AudioSpeakerIdentityEnvelope envelope(QList<AudioSpeakerIdentity> speakers)
{
    return {QUuid::fromString(u"aaaaaaaa-0000-4000-8000-000000000001"),
            3,
            std::move(speakers),
            {{QStringLiteral("host"), {QStringLiteral("Host"), QStringLiteral("Ведущий")}},
             {QStringLiteral("guest"), {QStringLiteral("Guest"), QStringLiteral("Гость")}}}};
}

// The draft of a speaker nobody has edited. Without a display name the draft's name is the
// original label, so SPEAKER-10 starts with the name "SPEAKER-10" and not with an empty one; a
// missing role or context becomes an empty string.
AudioSpeakerIdentityDraft baseline(const AudioSpeakerIdentity &s)
{
    return {s.displayName.value_or(s.speakerIDOriginal), s.roleCode.value_or(QString()),
            s.context.value_or(QString())};
}

// Builds the row of a list with this one speaker in it. The envelope is a temporary that ends with
// the return statement, so nothing read from the row later may point into it. A null proposals
// pointer stands for a review without suggestions.
AudioSpeakerIdentityRow rowOf(const AudioSpeakerIdentity &s, const AudioSpeakerIdentityDraft &draft,
                              bool canEdit = true,
                              TavlinPresentationLocale locale = TavlinPresentationLocale::en,
                              const AudioSpeakerIdentityProposals *proposals = nullptr)
{
    return AudioSpeakerIdentityRow::make(0, s, draft, envelope({s}), proposals, canEdit, locale);
}

// The parse result is dereferenced without a check, so the text has to be valid JSON.
JSONValue json(const char *text)
{
    return *JSONValue::fromJson(QByteArray(text));
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data only fills the table for the
// slot named before the suffix, which then runs once per row.
class AudioSpeakerIdentityRowsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A label is generic when "speaker" in either letter case is followed by an underscore or
    // hyphen and then by nothing but number characters, at least one of them.
    void genericLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("generic");
        QTest::newRow("underscore") << "speaker_2" << true;
        QTest::newRow("capital hyphen") << "SPEAKER-10" << true;
        // These are the Arabic-Indic digits three and four. A check for 0 to 9 alone would take
        // the label for a meaningful one.
        QTest::newRow("other script digits") << "speaker_\u0663\u0664" << true;
        // One character, the Roman numeral twelve: Unicode counts it as a number but not as a
        // decimal digit, so QChar::isDigit would refuse it where isNumber accepts it.
        QTest::newRow("roman numeral") << "Speaker_\u216b" << true;
        QTest::newRow("letter in the rest") << "speaker_10b" << false;
        QTest::newRow("prefix alone") << "speaker_" << false;
        QTest::newRow("space") << "speaker 2" << false;
        QTest::newRow("a name") << "Anna" << false;
    }
    void genericLabels()
    {
        QFETCH(QString, label);
        QFETCH(bool, generic);
        QCOMPARE(isGenericSpeakerLabel(label), generic);
    }

    // The title is the trimmed name if one is left after trimming. Without any name it is the
    // trimmed label, unless that is generic; the other cases give the numbered title.
    void titles_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("blank name, generic label")
            << "speaker_2" << std::optional<QString>(u"   "_s) << "Speaker 5"
            << "Спикер 5";
        // A name that is present but blank does not fall back to the label, even to a meaningful
        // one: the result is the numbered title.
        QTest::newRow("blank name, meaningful label")
            << "Interviewer" << std::optional<QString>(u" "_s) << "Speaker 5"
            << "Спикер 5";
        QTest::newRow("no name, meaningful label") << " Interviewer\n"
                                                   << std::optional<QString>() << "Interviewer"
                                                   << "Interviewer";
        QTest::newRow("no name, generic label") << "SPEAKER-1" << std::optional<QString>() << "Speaker 5"
                                                << "Спикер 5";
        QTest::newRow("name") << "speaker_2" << std::optional<QString>(u" Anna "_s) << "Anna"
                              << "Anna";
    }
    void titles()
    {
        QFETCH(QString, label);
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        const auto s = speaker(label, name);
        // The first argument is the position counted from zero, so 4 reads as "Speaker 5".
        QCOMPARE(speakerTitle(4, s, TavlinPresentationLocale::en), english);
        QCOMPARE(speakerTitle(4, s, TavlinPresentationLocale::ru), russian);
    }

    // A string is taken as it is, and an array gives its strings joined by a middle dot. Whatever
    // holds no usable text gives nullopt, so callers can tell "no text" from "empty text".
    void jsonTexts_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::newRow("string") << R"({"k":"why"})" << std::optional<QString>(u"why"_s);
        QTest::newRow("empty string") << R"({"k":""})" << std::optional<QString>(u""_s);
        // The number between the two strings is skipped and leaves no gap or extra separator.
        QTest::newRow("array of strings")
            << R"({"k":["a",1,"b"]})" << std::optional<QString>(u"a \u00b7 b"_s);
        QTest::newRow("array without strings") << R"({"k":[1,true]})" << std::optional<QString>();
        // Unlike the plain empty string above, an array whose only string is empty counts as
        // having no text.
        QTest::newRow("array of empty string") << R"({"k":[""]})" << std::optional<QString>();
        QTest::newRow("number") << R"({"k":3})" << std::optional<QString>();
        QTest::newRow("missing") << R"({"j":"x"})" << std::optional<QString>();
        // The root is an array, which has no keys; the lookup gives nothing instead of failing.
        QTest::newRow("not an object") << R"(["k"])" << std::optional<QString>();
    }
    void jsonTexts()
    {
        QFETCH(QString, document);
        QFETCH(std::optional<QString>, text);
        // toUtf8 makes a temporary that lives until the whole comparison is done, so the pointer
        // is still valid while json parses it.
        QCOMPARE(jsonText(json(document.toUtf8().constData()), QStringLiteral("k")), text);
    }

    // The name field and its toggle follow the draft, the service's confirmation and the label.
    void nameToggle()
    {
        // Confirmed by the service and unchanged: "Confirmed"; once ticked: "Selected".
        auto confirmed = speaker(QStringLiteral("speaker_1"), QStringLiteral("Anna"));
        confirmed.nameConfirmation = AudioSpeakerIdentityConfirmation::confirmed;
        auto draft = baseline(confirmed);
        auto row = rowOf(confirmed, draft);
        QCOMPARE(row.nameToggle.markText, u"Confirmed"_s);
        QCOMPARE(row.nameToggle.markSymbol, u"checkmark"_s);
        QCOMPARE(row.nameToggle.accessibilityValue, u"Already confirmed"_s);
        QCOMPARE(row.nameToggle.probeLabel, u"unselected"_s);
        QVERIFY(!row.changesSelected);
        // The tick in the draft wins over the service's confirmation: the same unchanged name now
        // reads "Selected", and the row counts as having changes to save.
        draft.confirmsName = true;
        row = rowOf(confirmed, draft);
        QCOMPARE(row.nameToggle.markText, u"Selected"_s);
        QCOMPARE(row.nameToggle.markSymbol, u"checkmark.circle.fill"_s);
        QCOMPARE(row.nameToggle.accessibilityValue, u"Selected for saving"_s);
        QCOMPARE(row.nameToggle.helpText, u"Do not save this field"_s);
        QCOMPARE(row.nameToggle.probeLabel, u"selected"_s);
        QVERIFY(row.changesSelected);
        // Edited away from the confirmed value: back to "Confirm".
        draft = baseline(confirmed);
        draft.name = QStringLiteral("Anne");
        QCOMPARE(rowOf(confirmed, draft).nameToggle.markText, u"Confirm"_s);
        QCOMPARE(rowOf(confirmed, draft, true, TavlinPresentationLocale::ru).nameToggle.markText,
                 u"Подтвердить"_s);

        // A generic label reads as an empty field and cannot be confirmed until a name is typed.
        const auto generic = speaker(QStringLiteral("SPEAKER-10"));
        row = rowOf(generic, baseline(generic));
        // The draft's name is "SPEAKER-10" here, because baseline falls back to the label. The row
        // still shows an empty field, so the generic label can't be confirmed as a name by
        // accident.
        QCOMPARE(row.shownName, QString());
        QVERIFY(!row.nameToggle.isEnabled);
        QCOMPARE(row.nameToggle.probeLabel, u"disabled"_s);
        // One letter after the digits makes the label meaningful. It is shown as the name and can
        // be confirmed as it stands, although the speaker has no display name.
        const auto labelled = speaker(QStringLiteral("speaker_10b"));
        row = rowOf(labelled, baseline(labelled));
        QCOMPARE(row.shownName, u"speaker_10b"_s);
        QVERIFY(row.nameToggle.isEnabled);

        // A typed name of spaces: disabled although the store could edit.
        draft = baseline(labelled);
        draft.name = QStringLiteral("   ");
        row = rowOf(labelled, draft);
        QVERIFY(!row.nameToggle.isEnabled);
        QCOMPARE(row.nameToggle.probeLabel, u"disabled"_s);
        // Every probe reads "disabled" while the store cannot edit.
        row = rowOf(labelled, baseline(labelled), false);
        // isEnabled holds only the field's own rule and stays true here. That the store cannot
        // edit shows in the probe label, so the two have to be read separately.
        QVERIFY(row.nameToggle.isEnabled);
        QCOMPARE(row.nameToggle.probeLabel, u"disabled"_s);
        QCOMPARE(row.noteToggle.probeLabel, u"disabled"_s);
    }

    void roleAndNoteToggles()
    {
        // A confirmed role that no option has: "Confirmed", but not confirmable, and the picker
        // offers "Choose a role" first.
        auto s = speaker(QStringLiteral("speaker_1"), std::nullopt, QStringLiteral("narrator"));
        s.roleConfirmation = AudioSpeakerIdentityConfirmation::confirmed;
        auto row = rowOf(s, baseline(s), true, TavlinPresentationLocale::ru);
        QVERIFY(!row.roleIsKnown);
        QCOMPARE(row.roleToggle.markText, u"Подтверждено"_s);
        QVERIFY(!row.roleToggle.isEnabled);
        QCOMPARE(row.roleTitles, (QStringList{u"Выберите роль"_s, u"Ведущий"_s, u"Гость"_s}));
        // The codes run parallel to the titles. The placeholder at index 0 carries the speaker's
        // own unknown code, narrator, so that entry maps to the present role and not to an empty
        // one.
        QCOMPARE(row.roleCodes, (QStringList{u"narrator"_s, u"host"_s, u"guest"_s}));
        QCOMPARE(row.roleIndex, 0);
        // A known role: no placeholder, the option is chosen and the toggle enabled.
        auto draft = baseline(s);
        // With a role that has an option, the placeholder goes and the other entries move up by
        // one: Guest is at index 2 in the list above and at index 1 here.
        draft.role = QStringLiteral("guest");
        row = rowOf(s, draft);
        QCOMPARE(row.roleTitles, (QStringList{u"Host"_s, u"Guest"_s}));
        QCOMPARE(row.roleIndex, 1);
        QVERIFY(row.roleToggle.isEnabled);
        // The service confirmed narrator, not guest, so the edited role goes back to "Confirm".
        QCOMPARE(row.roleToggle.markText, u"Confirm"_s);
        QCOMPARE(row.roleToggle.identifier,
                 u"audio-speaker-identity-confirm-role-11111111-AAAA-4000-8000-000000000001"_s);
        // Unlike the identifier, the probe identifier carries no speaker id.
        QCOMPARE(row.roleToggle.probeIdentifier, u"audio-speaker-identity-confirm-role-frame"_s);

        // The note is never disabled by its own rule and never "Confirmed".
        s.context = QStringLiteral("");
        // The context is present but empty, and the note can still be ticked: saving an empty note
        // is allowed, while an empty name or an unknown role can't be confirmed.
        row = rowOf(s, baseline(s));
        QVERIFY(row.noteToggle.isEnabled);
        QCOMPARE(row.noteToggle.markText, u"Save note"_s);
        QCOMPARE(row.noteToggle.accessibilityLabel, u"Save note"_s);
        QCOMPARE(row.noteToggle.accessibilityValue, u"Not selected"_s);
        QCOMPARE(row.noteTitle, u"Note"_s);
        draft = baseline(s);
        draft.savesNote = true;
        row = rowOf(s, draft, true, TavlinPresentationLocale::ru);
        QCOMPARE(row.noteTitle, u"Заметка \u00b7 к сохранению"_s);
        QCOMPARE(row.noteToggle.markText, u"К сохранению"_s);
    }

    void suggestionContext()
    {
        const auto s = speaker(QStringLiteral("speaker_1"));
        AudioSpeakerIdentityProposals proposals;
        proposals.proposals = {{anna, QStringLiteral("speaker_1"), QStringLiteral("Anna"), {}, {}}};
        // Without proposals the row has no suggestion. The same speaker and draft get one below as
        // soon as the proposals are passed in.
        QVERIFY(!rowOf(s, baseline(s)).hasSuggestion);
        auto row = rowOf(s, baseline(s), true, TavlinPresentationLocale::en, &proposals);
        QVERIFY(row.hasSuggestion);
        // The proposal alone is enough for a suggestion. Its context comes from roleDetails, which
        // has no entry yet.
        QCOMPARE(row.suggestionContext, std::nullopt);
        // An empty evidence text still shows the group; an evidence array without texts falls
        // back to the context.
        proposals.roleDetails[u"speaker_1"_s] = json(R"({"evidence":"","context":"c"})");
        QCOMPARE(rowOf(s, baseline(s), true, TavlinPresentationLocale::en, &proposals).suggestionContext,
                 std::optional<QString>(u""_s));
        proposals.roleDetails[u"speaker_1"_s] = json(R"({"evidence":[1],"context":"from the intro"})");
        QCOMPARE(rowOf(s, baseline(s), true, TavlinPresentationLocale::en, &proposals).suggestionContext,
                 std::optional<QString>(u"from the intro"_s));
    }

    void proposalNotes()
    {
        AudioSpeakerIdentityProposals proposals;
        // The envelope needs no speakers here: the notes take only the role options from it, to
        // turn codes into titles.
        const auto env = envelope({});
        auto notes = AudioSpeakerIdentityProposalNotes::make(proposals, env, TavlinPresentationLocale::en);
        QCOMPARE(notes.intro, u"No unambiguous proposals. You can enter names and roles manually."_s);
        QVERIFY(notes.entries.isEmpty());

        // Voices A and B are ambiguous (C and D have proposals); each label is listed once.
        proposals.suggestions = {{u"C"_s, u"Carl"_s}, {u"A"_s, u"Anna"_s}};
        proposals.roles = {{u"B"_s, u"narrator"_s}};
        proposals.roleDetails = {{u"A"_s, json(R"({"role":"guest","evidence":["laughs","greets"]})")},
                                 {u"D"_s, json("{}")}};
        proposals.proposals = {{anna, u"C"_s, {}, {}, {}}, {QUuid::createUuid(), u"D"_s, {}, {}, {}}};
        QCOMPARE(ambiguousSpeakerVoices(proposals), (QStringList{u"A"_s, u"B"_s}));
        // B is now in both the roles and the details and still appears once. As no suggestion
        // names B, the detail's real_name supplies "Boris" in the notes below.
        proposals.roleDetails[u"B"_s] = json(R"({"real_name":"Boris","role":"host"})");
        QCOMPARE(ambiguousSpeakerVoices(proposals), (QStringList{u"A"_s, u"B"_s}));
        // The bare number 4 holds no text and gives no entry. The entries are named by their place
        // in this list, so the one after it is still warning-3 and there is no warning-2.
        proposals.warnings = {json(R"("Two voices overlap")"), json(R"({"evidence":"only evidence"})"),
                              json("4"), json(R"({"message":"Low audio","evidence":["x","y"]})")};

        notes = AudioSpeakerIdentityProposalNotes::make(proposals, env, TavlinPresentationLocale::ru);
        QCOMPARE(notes.intro,
                 u"Предложения ИИ можно изменить. Они сохранятся только после вашего подтверждения."_s);
        const QString notice = u"Голос сопоставлен неоднозначно. Выберите спикера вручную."_s;
        using Line = AudioSpeakerIdentityNoteLine;
        // Voices come first, then warnings. The flag is true for the notice and for a warning's
        // message, and false for the heading line and for evidence, even when evidence is all a
        // warning has.
        const QList<AudioSpeakerIdentityNoteEntry> expected{
            {u"A"_s,
             {Line{u"A \u00b7 Anna \u00b7 Гость"_s, false}, Line{notice, true},
              Line{u"laughs \u00b7 greets"_s, false}}},
            // The roles map wins over the detail; a code that no option has shows no label.
            {u"B"_s, {Line{u"B \u00b7 Boris"_s, false}, Line{notice, true}}},
            {u"warning-0"_s, {Line{u"Two voices overlap"_s, true}}},
            {u"warning-1"_s, {Line{u"only evidence"_s, false}}},
            {u"warning-3"_s, {Line{u"Low audio"_s, true}, Line{u"x \u00b7 y"_s, false}}},
        };
        QCOMPARE(notes.entries, expected);
    }

    void failureTexts()
    {
        using F = AudioSpeakerIdentityStore::Failure;
        const auto &en = AudioSpeakerIdentityCatalog::catalog(TavlinPresentationLocale::en);
        const auto &ru = AudioSpeakerIdentityCatalog::catalog(TavlinPresentationLocale::ru);
        const QList<std::tuple<F, QString, QString>> table{
            {F::sourceChanged, u"The source changed. Reload before saving."_s,
             u"Источник изменился. Обновите список перед сохранением."_s},
            {F::authentication, u"Your session expired. Sign in again."_s,
             u"Сессия истекла. Войдите снова."_s},
            {F::connection, u"The server state could not be confirmed. Check your connection and reload."_s,
             u"Нет подтверждения сервера. Проверьте соединение и обновите список."_s},
            {F::unavailable,
             u"The current state could not be confirmed. Reload; writes are never retried automatically."_s,
             u"Не удалось подтвердить текущее состояние. Обновите список; запись не повторяется автоматически."_s},
            {F::writeInProgress,
             u"Another write is still running. Your draft is preserved; retry saving when it finishes."_s,
             u"Другая запись ещё выполняется. Черновик сохранён; повторите сохранение после её завершения."_s},
            {F::guardUnavailable,
             u"The material is not ready for a write yet. Your draft is preserved; you can edit it and retry "
             u"saving "
             u"once the material is refreshed."_s,
             u"Материал ещё не готов к записи. Черновик сохранён; его можно править и повторить сохранение, "
             u"когда "
             u"материал обновится."_s},
        };
        // QCOMPARE returns from the slot at the first mismatch, so the rows after a failing one
        // are not checked in that run.
        for (const auto &[failure, english, russian] : table) {
            QCOMPARE(en.failureText(failure), english);
            QCOMPARE(ru.failureText(failure), russian);
        }
    }
};

// A class with Q_OBJECT that is defined in a source file needs the .moc include at the end: it
// brings in the meta-object code through which Qt Test finds the slots.
TAVLIN_TEST(AudioSpeakerIdentityRowsTest)

} // namespace audio_speaker_identity_rows_test

#include "AudioSpeakerIdentityRowsTest.moc"
