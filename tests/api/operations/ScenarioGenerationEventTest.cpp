/*
 * Feeds single events to ScenarioEventStreamParser and compares what comes back with one of three
 * results: a decoded event, nothing for a valid event that is passed over, or an error. Most rows
 * go through decode(), which fills the parser's pending fields by hand and calls decodeEvent(), so
 * the splitting of raw stream bytes is left out. The table rows state their expectation with
 * gives(), nothing() or refused(), and describe() puts a differing result into words. Further
 * tests cover the identity check, the terminal flag, the text cleaners and the process-wide store
 * of beat labels, the one state here that outlives a parser.
 */
#include "api/operations/ScenarioEventStreamParser.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace scenario_generation_event_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Event = ScenarioGenerationEvent;
using Failure = ScenarioGenerationFailure;
using Outcome = std::expected<std::optional<ScenarioGenerationEvent>, ScenarioEventStreamError>;

// Five different ids, so comparing a member with the wrong one would show up as a mismatch. The
// project id contains hex letters, which the upper-case row needs for its text to change at all.
const QUuid projectID{u"6f1c33c8-46b5-4c16-9f0a-53c1b43b5d22"_s};
const QUuid fileID{u"0b0d7f62-2b0e-4f52-9d41-6a5d8a7c1e11"_s};
const QUuid syncRunID{u"11111111-2222-4333-8444-555555555555"_s};
const QUuid transcriptID{u"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"_s};
const QUuid selectsID{u"99999999-8888-4777-8666-555555555555"_s};

// Filled by position, so the order must follow the struct's members. The 7 is the transcript
// revision that the identity rows match with 7.0 and miss with 8.
ScenarioEventStreamIdentity identity()
{
    return {projectID, fileID, syncRunID, transcriptID, 7, selectsID};
}

// One pending event: its data lines (split at line feeds; a null text is no data line) and its
// optional "event" field.
Outcome decode(const QString &data, const std::optional<QString> &name = {}, bool checkIdentity = false)
{
    // A new parser for each call keeps the terminal flag and pending fields of one row out of the
    // next.
    ScenarioEventStreamParser parser;
    if (checkIdentity)
        parser.expectedIdentity = identity();
    // Null and empty differ here: QString() leaves the data unset, as in the row "event without
    // data", while an empty but non-null text would still set it.
    if (!data.isNull())
        parser.data = data.toUtf8();
    parser.eventName = name;
    return parser.decodeEvent();
}

Outcome gives(Event::Value value)
{
    return Event{std::move(value)};
}
// A success that holds an empty optional. It must stay distinct from refused(), because many rows
// test just whether an event is skipped or reported as an error.
Outcome nothing()
{
    return std::optional<Event>();
}
// The default suits the payload table. Only the identity rows name another error.
Outcome refused(ScenarioEventStreamError error = ScenarioEventStreamError::malformedEvent)
{
    return std::unexpected(error);
}

// Only the kind of an event is printed. A failure that reads "event of kind X instead of event of
// kind X" therefore means that the members differ, not the kind.
QString describe(const Outcome &outcome)
{
    // The error has to be ruled out first, since the optional inside can be read only on success.
    if (!outcome)
        return u"error "_s + caseName(outcome.error());
    if (!*outcome)
        return u"nothing"_s;
    return u"event of kind "_s + rawValue((*outcome)->kind());
}

// The decoded twin of one item from planItemsJSON(), so the role, quote, speaker and times must
// change in both places together. The two empty optionals are the title, before the speaker, and
// the window at the end.
GeneratedAPI::StoryPlanStreamItem planItem(const QString &id)
{
    return {id, u"opening"_s, u"We met in spring."_s, std::nullopt, u"Anna"_s, 1.0, 4.5, std::nullopt};
}

// Ids run from item-0 upwards. With repeatFirstID the second item takes the first one's id, so a
// count of 3 gives item-0, item-0, item-2.
QString planItemsJSON(int count, bool repeatFirstID = false)
{
    QStringList items;
    for (int i = 0; i < count; ++i) {
        const QString id = repeatFirstID && i == 1 ? u"item-0"_s : u"item-%1"_s.arg(i);
        // The two literals are joined before _s and arg() apply, so the %1 in the first half is
        // replaced as well.
        items << uR"({"id":"%1","role":"opening","quote":"We met in spring.","speaker":"Anna",)"
                 uR"("start_time":1.0,"end_time":4.5})"_s.arg(id);
    }
    return uR"({"type":"story_plan","items":[%1]})"_s.arg(items.join(u','));
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs the slots in
// declaration order. The slot that fills the process-wide label store is the last one, and tests
// added after it would find that store full.
class ScenarioGenerationEventTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodesOnePayload_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<std::optional<QString>>("name");
        // Each value streamed into a row must have exactly its column's type, or Qt Test aborts.
        // That is why the helpers return Outcome itself and named() returns an optional rather
        // than a plain QString.
        QTest::addColumn<Outcome>("expected");
        const std::optional<QString> none;
        const auto named = [](const char16_t *text) {
            return std::optional<QString>(QString::fromUtf16(text));
        };
        using Stage = ScenarioGenerationProgressStage;
        using Constraint = ScenarioRangeConstraint;
        using Problem = ScenarioRangeProblem;

        // Framing and type resolution
        QTest::newRow("type only") << uR"({"type":"heartbeat"})"_s << none << gives(Event::Heartbeat{});
        // The event field alone can name the kind when the payload has no type member.
        QTest::newRow("event field only") << u"{}"_s << named(u"heartbeat") << gives(Event::Heartbeat{});
        QTest::newRow("event and type disagree") << uR"({"type":"done"})"_s << named(u"beat") << refused();
        QTest::newRow("event and type agree in Cyrillic")
            << uR"({"type":"заметка"})"_s << named(u"заметка")
            << gives(Event::UnknownAdvisory{{u"заметка"_s, std::nullopt}});
        // The names differ only in their last letter, and an unknown type is no error by itself,
        // so the refusal comes from the comparison of the two names.
        QTest::newRow("event and type differ in Cyrillic")
            << uR"({"type":"заметки"})"_s << named(u"заметка") << refused();
        // A type that is not a string counts as absent and the event field decides. The result is
        // then a phase without a name, which is passed over rather than refused.
        QTest::newRow("numeric type yields to event") << uR"({"type":5})"_s << named(u"phase") << nothing();
        QTest::newRow("neither type nor event") << uR"({"name":"x"})"_s << none << refused();
        // The same event name with "{}" as its data gives a heartbeat, so it is the absent data
        // line that makes this one malformed.
        QTest::newRow("event without data") << QString() << named(u"heartbeat") << refused();
        QTest::newRow("array payload") << u"[1,2]"_s << none << refused();
        QTest::newRow("string payload") << uR"("heartbeat")"_s << none << refused();
        QTest::newRow("invalid JSON") << uR"({"type":"heartbeat")"_s << none << refused();
        // Refused even though both members carry the same value: repetition itself is the error.
        QTest::newRow("duplicate member")
            << uR"({"type":"heartbeat","type":"heartbeat"})"_s << none << refused();
        // The line feed between the two data lines falls between JSON tokens, where it is plain
        // white space.
        QTest::newRow("data lines joined")
            << u"{\"type\":\n\"preparing\"}"_s << none << gives(Event::Preparing{});
        // A type in another case is not an error. It becomes an advisory that carries the type as
        // sent, with no name.
        QTest::newRow("type compared exactly")
            << uR"({"type":"Heartbeat"})"_s << none << gives(Event::UnknownAdvisory{{u"Heartbeat"_s, {}}});
        // Chunk{} has no text to compare, so the payload's text goes no further than the parser.
        QTest::newRow("chunk drops its text")
            << uR"({"type":"chunk","text":"secret"})"_s << none << gives(Event::Chunk{});

        // Beats
        QTest::newRow("beat position 3.0")
            << uR"({"type":"beat","position":3.0})"_s << none << gives(Event::Beat{3, {}, {}, {}, {}});
        // Positions start at 0, so 10000 is already too high here, while done accepts 10000 as its
        // count of beats.
        QTest::newRow("beat position 10000") << uR"({"type":"beat","position":10000})"_s << none << refused();
        QTest::newRow("beat position -1") << uR"({"type":"beat","position":-1})"_s << none << refused();
        QTest::newRow("beat position 2.5") << uR"({"type":"beat","position":2.5})"_s << none << refused();
        QTest::newRow("beat position string") << uR"({"type":"beat","position":"3"})"_s << none << refused();
        // A JSON boolean is not read as the number 1.
        QTest::newRow("beat position true") << uR"({"type":"beat","position":true})"_s << none << refused();
        // A missing position skips the beat, whereas a position of the wrong type or range refuses
        // it.
        QTest::newRow("beat without position") << uR"({"type":"beat","start_time":1})"_s << none << nothing();
        // Covers three rules at once: position 0 is valid, the whole number 4 serves as a time,
        // and labels are trimmed and may hold letters outside ASCII, digits, underscores and
        // hyphens.
        QTest::newRow("beat with times and labels")
            << uR"({"type":"beat","position":0,"start_time":1.5,"end_time":4,"emotion_tier":" high-peak ",)"
               uR"("narrative_role":"Начало_1"})"_s
            << none << gives(Event::Beat{0, 1.5, 4.0, u"high-peak"_s, u"Начало_1"_s});
        // The end must lie after the start. A span from 2 to 2 loses both times, but the beat
        // itself survives.
        QTest::newRow("beat empty span drops times")
            << uR"({"type":"beat","position":1,"start_time":2,"end_time":2})"_s << none
            << gives(Event::Beat{1, {}, {}, {}, {}});
        QTest::newRow("beat negative start drops times")
            << uR"({"type":"beat","position":1,"start_time":-1,"end_time":2})"_s << none
            << gives(Event::Beat{1, {}, {}, {}, {}});
        // The times stand or fall as a pair: the valid end of 2 is dropped along with the unusable
        // start.
        QTest::newRow("beat one time as string drops both")
            << uR"({"type":"beat","position":1,"start_time":"1","end_time":2})"_s << none
            << gives(Event::Beat{1, {}, {}, {}, {}});
        // The first label has a space inside and the second is one byte over the limit of 120.
        // Each is left out without costing the beat.
        QTest::newRow("beat labels refused, not fatal")
            << uR"({"type":"beat","position":1,"emotion_tier":"high peak","narrative_role":"%1"})"_s.arg(
                   QString(121, u'a'))
            << none << gives(Event::Beat{1, {}, {}, {}, {}});
        QTest::newRow("beat label of wrong type") << uR"({"type":"beat","position":1,"emotion_tier":5})"_s
                                                  << none << gives(Event::Beat{1, {}, {}, {}, {}});

        // Done
        const QString lowerStory = u"c0ffee00-1234-4abc-9def-0123456789ab"_s;
        // The story id is checked as a UUID but handed on as the text received, so its lower-case
        // letters remain. 10000 is the highest count accepted, as the next row shows.
        QTest::newRow("done keeps story id as sent")
            << uR"({"type":"done","story_id":"%1","beats_count":10000})"_s.arg(lowerStory) << none
            << gives(Event::Done{lowerStory, 10000});
        QTest::newRow("done beats count 10001")
            << uR"({"type":"done","story_id":"%1","beats_count":10001})"_s.arg(lowerStory) << none
            << refused();
        // Stricter than a beat without its position: done is refused when a required member is
        // absent.
        QTest::newRow("done without beats count")
            << uR"({"type":"done","story_id":"%1"})"_s.arg(lowerStory) << none << refused();
        QTest::newRow("done story id not a UUID")
            << uR"({"type":"done","story_id":"story-1","beats_count":1})"_s << none << refused();
        // QUuid itself would parse the form with braces, so the parser needs a check of its own to
        // refuse it.
        QTest::newRow("done story id in braces")
            << uR"({"type":"done","story_id":"{%1}","beats_count":1})"_s.arg(lowerStory) << none << refused();

        // Error
        QTest::newRow("error code trimmed")
            << u"{\"type\":\"error\",\"code\":\" story_model_call_failed\\n\"}"_s << none
            << gives(Event::Error{Failure::of(Failure::Kind::modelCallFailed)});
        // Codes are matched as spelled. One that is not known still ends in an error event, of
        // kind unavailable.
        QTest::newRow("error code upper case is unknown")
            << uR"({"type":"error","code":"RANGE_MODEL_CALL_FAILED"})"_s << none
            << gives(Event::Error{Failure::of(Failure::Kind::unavailable)});
        // A missing, blank or null code means that no code was given and yields generationFailed,
        // which differs from the kind used for an unknown code.
        QTest::newRow("error without code")
            << uR"({"type":"error"})"_s << none
            << gives(Event::Error{Failure::of(Failure::Kind::generationFailed)});
        QTest::newRow("error blank code")
            << uR"({"type":"error","code":"   "})"_s << none
            << gives(Event::Error{Failure::of(Failure::Kind::generationFailed)});
        QTest::newRow("error null code") << uR"({"type":"error","code":null})"_s << none
                                         << gives(Event::Error{Failure::of(Failure::Kind::generationFailed)});
        // A code of the wrong type is malformed, and no error event is delivered for it.
        QTest::newRow("error numeric code") << uR"({"type":"error","code":3})"_s << none << refused();
        QTest::newRow("error publication")
            << uR"({"type":"error","code":"story_publication_failed"})"_s << none
            << gives(Event::Error{Failure::of(Failure::Kind::publicationFailed)});
        // This code is known in capitals, so folding the case of codes before the lookup would
        // lose it.
        QTest::newRow("error empty pool") << uR"({"type":"error","code":"CONSTRAINTS_EMPTY_POOL"})"_s << none
                                          << gives(Event::Error{Failure::of(Failure::Kind::conflict)});
        QTest::newRow("error pins required")
            << uR"({"type":"error","code":"downstream_audio_pins_required"})"_s << none
            << gives(Event::Error{Failure::of(Failure::Kind::invalidRequest)});
        // A conflict has at least one constraint, so an empty list is filled with "other". The
        // problem list of range_generation_invalid is left empty instead.
        QTest::newRow("conflict with empty list")
            << uR"({"type":"error","code":"range_requirements_conflict",)"
               uR"("conflicts":[]})"_s
            << none << gives(Event::Error{Failure::rangeRequirementsConflict({Constraint::other})});
        // Six entries come down to three: the repeated required_line_removed counts once, "tempo"
        // turns into "other", and the entries 7 and {"constraint":3} neither refuse the event nor
        // add a further constraint.
        QTest::newRow("conflicts deduplicated, unknown as other")
            << uR"({"type":"error","code":"range_requirements_conflict","conflicts":[)"
               uR"({"constraint":"required_line_removed"},{"constraint":"required_line_removed"},)"
               uR"({"constraint":"tempo"},7,{"constraint":3},{"constraint":"single_excerpt_required"}]})"_s
            << none
            << gives(Event::Error{Failure::rangeRequirementsConflict(
                   {Constraint::requiredLineRemoved, Constraint::other, Constraint::singleExcerptRequired})});
        // An object in place of the list is handled like an empty list, although it holds a
        // constraint that is known by itself.
        QTest::newRow("conflicts not a list")
            << uR"({"type":"error","code":"range_requirements_conflict",)"
               uR"("conflicts":{"constraint":"required_line_removed"}})"_s
            << none << gives(Event::Error{Failure::rangeRequirementsConflict({Constraint::other})});
        QTest::newRow("invalid with empty problems")
            << uR"({"type":"error","code":"range_generation_invalid","problem_codes":[]})"_s << none
            << gives(Event::Error{Failure::rangeGenerationInvalid({})});
        // Five entries give three problems: opening_mismatch once, "other" for "zzz", and
        // length_out_of_band. The number 4 adds nothing more.
        QTest::newRow("problems deduplicated")
            << uR"({"type":"error","code":"range_generation_invalid","problem_codes":)"
               uR"(["opening_mismatch","zzz",4,"opening_mismatch","length_out_of_band"]})"_s
            << none
            << gives(Event::Error{Failure::rangeGenerationInvalid(
                   {Problem::openingMismatch, Problem::other, Problem::lengthOutOfBand})});
        // The two amounts are judged separately, unlike the times of a beat: -3 is dropped and 90
        // is kept.
        QTest::newRow("insufficient material seconds")
            << uR"({"type":"error","code":"range_insufficient_material","available_seconds":-3,)"
               uR"("requested_seconds":90})"_s
            << none << gives(Event::Error{Failure::rangeInsufficientMaterial(std::nullopt, 90.0)});
        // Values of the wrong type are left out instead of refusing the event, so the user-facing
        // failure still arrives.
        QTest::newRow("insufficient material wrong types")
            << uR"({"type":"error","code":"range_insufficient_material","available_seconds":"12",)"
               uR"("requested_seconds":true})"_s
            << none << gives(Event::Error{Failure::rangeInsufficientMaterial(std::nullopt, std::nullopt)});

        // Pool warnings
        QTest::newRow("pool warning") << uR"({"type":"pool_warning","code":"critical_pool_health",)"
                                         uR"("usable_minutes":12,"public_voice_share":1})"_s
                                      << none << gives(Event::PoolWarning{});
        // A share runs up to 1, which the row before accepts as a whole number. 1.2 is an error,
        // not something to clamp.
        QTest::newRow("pool share above one") << uR"({"type":"pool_warning","code":"critical_pool_health",)"
                                                 uR"("usable_minutes":12,"public_voice_share":1.2})"_s
                                              << none << refused();
        // An unknown code alone would be passed over, as the next row shows, so the refusal proves
        // that the minutes are checked even then.
        QTest::newRow("pool minutes as string, unknown code")
            << uR"({"type":"pool_warning","code":"other","usable_minutes":"12"})"_s << none << refused();
        QTest::newRow("pool code in capitals") << uR"({"type":"pool_warning","code":"CRITICAL_POOL_HEALTH",)"
                                                  uR"("usable_minutes":12,"public_voice_share":0.5})"_s
                                               << none << nothing();
        // Absent members skip the warning, while members with bad values refuse it.
        QTest::newRow("pool warning without share")
            << uR"({"type":"pool_warning","code":"critical_pool_health","usable_minutes":12})"_s << none
            << nothing();

        // Phases, progress and advisories
        QTest::newRow("phase planning")
            << uR"({"type":"phase","name":"planning"})"_s << none << gives(Event::Phase{Stage::selecting});
        // The name is trimmed before it is looked up, and several wire names lead to differently
        // named stages, here optimizing to finalizing.
        QTest::newRow("phase optimizing trimmed") << uR"({"type":"phase","name":" optimizing "})"_s << none
                                                  << gives(Event::Phase{Stage::finalizing});
        // A name without a stage of its own is kept as an advisory, with the event's type first
        // and the name second.
        QTest::newRow("phase writing is advisory")
            << uR"({"type":"phase","name":"writing"})"_s << none
            << gives(Event::UnknownAdvisory{{u"phase"_s, u"writing"_s}});
        QTest::newRow("phase name with slash") << uR"({"type":"phase","name":"a/b"})"_s << none << refused();
        QTest::newRow("phase name of 121 letters")
            << uR"({"type":"phase","name":"%1"})"_s.arg(QString(121, u'a')) << none << refused();
        // 120 is the longest name accepted; the row before has one letter more and is refused, not
        // shortened.
        QTest::newRow("phase name of 120 letters")
            << uR"({"type":"phase","name":"%1"})"_s.arg(QString(120, u'a')) << none
            << gives(Event::UnknownAdvisory{{u"phase"_s, QString(120, u'a')}});
        // The doubled backslash leaves an escape in the JSON, so the control character appears
        // only once the string is decoded and has to be caught there.
        QTest::newRow("phase name with DEL")
            << u"{\"type\":\"phase\",\"name\":\"a\\u007Fb\"}"_s << none << refused();
        QTest::newRow("phase name of 121 Cyrillic letters")
            << uR"({"type":"phase","name":"%1"})"_s.arg(QString(121, u'ж')) << none << refused();
        // These 120 letters take 240 bytes in UTF-8, so names are limited by characters, whereas
        // beat labels are limited by bytes. The outer spaces are trimmed before counting.
        QTest::newRow("phase name of 120 Cyrillic letters, spaced")
            << uR"({"type":"phase","name":"  %1 "})"_s.arg(QString(120, u'ж')) << none
            << gives(Event::UnknownAdvisory{{u"phase"_s, QString(120, u'ж')}});
        // A blank name counts as a missing one and skips the event, while a name of the wrong type
        // refuses it.
        QTest::newRow("phase blank name") << uR"({"type":"phase","name":"  "})"_s << none << nothing();
        QTest::newRow("phase numeric name") << uR"({"type":"phase","name":1})"_s << none << refused();
        // An attempt of 100 is out of range and is dropped, but the selection is still reported.
        // The next row shows 2.0 accepted as 2.
        QTest::newRow("range select attempt 100")
            << uR"({"type":"progress","stage":"range_select","attempt":100})"_s << none
            << gives(Event::RangeSelection{});
        QTest::newRow("range select attempt 2.0")
            << uR"({"type":"progress","stage":"range_select","attempt":2.0})"_s << none
            << gives(Event::RangeSelection{2});
        // Only the stage range_select has an event of its own. Another stage falls back to an
        // advisory that carries the name, not the stage.
        QTest::newRow("progress other stage")
            << uR"({"type":"progress","stage":"rerank","name":"pass"})"_s << none
            << gives(Event::UnknownAdvisory{{u"progress"_s, u"pass"_s}});
        // A name that looks like a credential is refused, so that it cannot travel on inside an
        // advisory. The rows below show that neither its case nor text around it matters.
        QTest::newRow("unknown with bearer name")
            << uR"({"type":"note","name":"Bearer abc"})"_s << none << refused();
        QTest::newRow("unknown with access token name")
            << uR"({"type":"note","name":"x_ACCESS_TOKEN"})"_s << none << refused();
        QTest::newRow("unknown with secret in mixed case")
            << uR"({"type":"note","name":"my_Api_Key"})"_s << none << refused();
        QTest::newRow("unknown with bearer beside Cyrillic")
            << uR"({"type":"note","name":"BEARER ключ"})"_s << none << refused();
        // Cyrillic is fine in both the type and the name, so the row above is refused for the word
        // "BEARER" alone.
        QTest::newRow("unknown with Cyrillic name")
            << uR"({"type":"заметка","name":"ключ"})"_s << none
            << gives(Event::UnknownAdvisory{{u"заметка"_s, u"ключ"_s}});
        QTest::newRow("unknown with plain name")
            << uR"({"type":"note","name":"reranking"})"_s << none
            << gives(Event::UnknownAdvisory{{u"note"_s, u"reranking"_s}});
        QTest::newRow("unknown type with colon") << uR"({"type":"a:b"})"_s << none << refused();
        QTest::newRow("unknown type with control character")
            << u"{\"type\":\"a\\u0007b\"}"_s << none << refused();
        // An unknown type needs some visible text, because it is all that the advisory could
        // report.
        QTest::newRow("blank unknown type") << uR"({"type":" "})"_s << none << refused();

        // Thinking
        QTest::newRow("thinking trimmed") << uR"({"type":"thinking","text":"  weighing the vows \n"})"_s
                                          << none << gives(Event::Thinking{u"weighing the vows"_s});
        // The row above contains an escaped line feed and this one has no escapes, so trimming is
        // checked on strings that need decoding and on those that do not.
        QTest::newRow("thinking trimmed, no escapes")
            << uR"({"type":"thinking","text":"  weighing the vows  "})"_s << none
            << gives(Event::Thinking{u"weighing the vows"_s});
        // The C++ escape puts a real no-break space into the JSON, so trimming must know white
        // space beyond ASCII.
        QTest::newRow("thinking Cyrillic trimmed") << u"{\"type\":\"thinking\",\"text\":\"\u00A0клятвы \"}"_s
                                                   << none << gives(Event::Thinking{u"клятвы"_s});
        QTest::newRow("thinking ends in wide white space")
            << u"{\"type\":\"thinking\",\"text\":\"weighing\u3000 \"}"_s << none
            << gives(Event::Thinking{u"weighing"_s});
        // The last letter takes two bytes in UTF-8. Trimming from the end must neither cut it in
        // half nor take its bytes for white space.
        QTest::newRow("thinking ends outside ASCII")
            << u"{\"type\":\"thinking\",\"text\":\" \u00e9t\u00e9\"}"_s << none
            << gives(Event::Thinking{u"\u00e9t\u00e9"_s});
        QTest::newRow("thinking two spaces") << uR"({"type":"thinking","text":"  "})"_s << none << nothing();
        // Thinking text is optional, so a wrong type skips the event. The status flag in the next
        // row is stricter and is refused as a string.
        QTest::newRow("thinking not a string") << uR"({"type":"thinking","text":3})"_s << none << nothing();
        QTest::newRow("thinking status string")
            << uR"({"type":"thinking_status","on":"true"})"_s << none << refused();
        // A valid flag yields no event either; the member is checked only for its type.
        QTest::newRow("thinking status flag")
            << uR"({"type":"thinking_status","on":false})"_s << none << nothing();

        // Story plans
        QTest::newRow("story plan") << planItemsJSON(2) << none
                                    << gives(
                                           Event::StoryPlan{{planItem(u"item-0"_s), planItem(u"item-1"_s)}});
        // An empty plan is a result in its own right and must not be confused with a plan that was
        // passed over.
        QTest::newRow("story plan empty")
            << uR"({"type":"story_plan","items":[]})"_s << none << gives(Event::StoryPlan{});
        // Too many items drop the complete plan; it is not cut down to the limit.
        QTest::newRow("story plan of 201 items") << planItemsJSON(201) << none << nothing();
        QTest::newRow("story plan with repeated id") << planItemsJSON(3, true) << none << nothing();
        QTest::newRow("story plan without items") << uR"({"type":"story_plan"})"_s << none << nothing();
        // The same payload with a type member gives an empty plan, so for story plans the event
        // field is not enough.
        QTest::newRow("story plan named by event only")
            << uR"({"items":[]})"_s << named(u"story_plan") << nothing();
        QTest::newRow("story plan item malformed")
            << uR"({"type":"story_plan","items":[{"id":"a"}]})"_s << none << nothing();
        // One item that fails its checks drops the whole plan.
        const auto planWith = [](const QString &members) {
            // Builds a plan of one item with the id "a", so that each row below spells out only
            // the members it is about.
            return uR"({"type":"story_plan","items":[{"id":"a",%1}]})"_s.arg(members);
        };
        // In the raw literal \n and \t stay JSON escapes. Once decoded the quote is nothing but
        // white space, which counts as blank.
        QTest::newRow("plan quote blank")
            << planWith(uR"("role":"body","quote":" \n\t ","speaker":"")"_s) << none << nothing();
        QTest::newRow("plan times reversed")
            << planWith(uR"("role":"body","quote":"Hi","speaker":"","start_time":5,"end_time":4)"_s) << none
            << nothing();
        QTest::newRow("plan one time only")
            << planWith(uR"("role":"body","quote":"Hi","speaker":"","start_time":5)"_s) << none << nothing();
        // An invisible character sits between the a and the b. An editor that strips such
        // characters would turn this row into an acceptable title.
        QTest::newRow("plan format character in title")
            << planWith(uR"("role":"body","quote":"Hi","speaker":"","title":"a​b")"_s) << none << nothing();
        QTest::newRow("plan window without segments")
            << planWith(
                   uR"("role":"body","quote":"Hi","speaker":"","window":{"start_time":1,"end_time":2,"segments":0})"_s)
            << none << nothing();
        QTest::newRow("plan role with space")
            << planWith(uR"("role":"the end","quote":"Hi","speaker":"")"_s) << none << nothing();
        // Holds values at the edge of what passes: an empty speaker, a line break in the title, no
        // times, 10000 segments and a window that starts and ends at 1. A beat with equal times
        // would lose them.
        QTest::newRow("plan item acceptable")
            << planWith(uR"("role":"body","quote":"Hi","speaker":"","title":"Line\nbreak",)"
                        uR"("window":{"start_time":1,"end_time":1,"segments":10000})"_s)
            << none
            << gives(Event::StoryPlan{{{u"a"_s, u"body"_s, u"Hi"_s, u"Line\nbreak"_s, u""_s, std::nullopt,
                                        std::nullopt, GeneratedAPI::StoryPlanWindow{1, 1, 10000}}}});
    }

    void decodesOnePayload()
    {
        QFETCH(QString, data);
        QFETCH(std::optional<QString>, name);
        QFETCH(Outcome, expected);
        const Outcome outcome = decode(data, name);
        QVERIFY2(outcome == expected, qPrintable(describe(outcome) + u" instead of "_s + describe(expected)));
        // This checks the row rather than the decoder: broken JSON has to be refused, so a row
        // that expects nothing must contain JSON that parses.
        if (expected && !*expected)
            QVERIFY2(JSONValue::fromJson(data.toUtf8()).has_value(),
                     "a passed-over event must be valid JSON");
    }

    // There is no name column, since each payload here carries its own type.
    void checksTheIdentity_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<Outcome>("expected");
        const QString storyID = u"c0ffee00-1234-4abc-9def-0123456789ab"_s;
        const ScenarioEventStreamError mismatch = ScenarioEventStreamError::identityMismatch;

        // Ids are compared as UUID values, so the case of their letters does not matter.
        QTest::newRow("upper-case project id passes")
            << uR"({"type":"heartbeat","project_id":"%1"})"_s.arg(
                   projectID.toString(QUuid::WithoutBraces).toUpper())
            << gives(Event::Heartbeat{});
        // Done is the event that may send a null file id. The two rows below refuse the same null
        // on an error and on a heartbeat.
        QTest::newRow("null file id on done passes")
            << uR"({"type":"done","story_id":"%1","beats_count":2,"file_id":null})"_s.arg(storyID)
            << gives(Event::Done{storyID, 2});
        QTest::newRow("null file id on error") << uR"({"type":"error","file_id":null})"_s << refused();
        QTest::newRow("null file id on heartbeat")
            << uR"({"type":"heartbeat","file_id":null})"_s << refused();
        QTest::newRow("revision 7.0 passes")
            << uR"({"type":"heartbeat","project_transcript_revision":7.0})"_s << gives(Event::Heartbeat{});
        // A value of the wrong type is malformed; a readable value that differs, as in the next
        // row, is a mismatch.
        QTest::newRow("revision as string")
            << uR"({"type":"heartbeat","project_transcript_revision":"7"})"_s << refused();
        QTest::newRow("other revision")
            << uR"({"type":"heartbeat","project_transcript_revision":8})"_s << refused(mismatch);
        // A newly created random id will not equal the expected one in practice, so no second
        // constant is needed.
        QTest::newRow("other sync run on heartbeat")
            << uR"({"type":"heartbeat","sync_run_id":"%1"})"_s.arg(
                   QUuid::createUuid().toString(QUuid::WithoutBraces))
            << refused(mismatch);
        // The file id is readable but different, and the revision is unreadable. The mismatch is
        // reported, so checking stops at the first failure and does not look for a worse one.
        QTest::newRow("first failing member decides")
            << uR"({"type":"heartbeat","file_id":"%1","project_transcript_revision":"x"})"_s.arg(
                   QUuid::createUuid().toString(QUuid::WithoutBraces))
            << refused(mismatch);
        QTest::newRow("malformed UUID")
            << uR"({"type":"heartbeat","audio_selects_version_id":"abc"})"_s << refused();
        QTest::newRow("UUID as number") << uR"({"type":"heartbeat","project_id":5})"_s << refused();
        // Even an event whose content is dropped must belong to the expected run.
        QTest::newRow("identity checked on advisory events")
            << uR"({"type":"chunk","project_transcript_id":"%1"})"_s.arg(
                   QUuid::createUuid().toString(QUuid::WithoutBraces))
            << refused(mismatch);
        // All six identity members are present and match. The single arg() call replaces %1 to %5
        // in one pass, and the order of its arguments must follow the members in the text.
        QTest::newRow("matching terminal error")
            << uR"({"type":"error","code":"story_publication_failed","project_id":"%1","file_id":"%2",)"
               uR"("sync_run_id":"%3","project_transcript_id":"%4","audio_selects_version_id":"%5",)"
               uR"("project_transcript_revision":7})"_s.arg(
                   projectID.toString(QUuid::WithoutBraces), fileID.toString(QUuid::WithoutBraces),
                   syncRunID.toString(QUuid::WithoutBraces), transcriptID.toString(QUuid::WithoutBraces),
                   selectsID.toString(QUuid::WithoutBraces))
            << gives(Event::Error{Failure::of(Failure::Kind::publicationFailed)});
    }

    void checksTheIdentity()
    {
        QFETCH(QString, data);
        QFETCH(Outcome, expected);
        const Outcome outcome = decode(data, {}, true);
        QVERIFY2(outcome == expected, qPrintable(describe(outcome) + u" instead of "_s + describe(expected)));
        // Without an expected identity nothing is compared.
        if (!expected && expected.error() == ScenarioEventStreamError::identityMismatch)
            QVERIFY(decode(data).has_value());
    }

    void marksTheStreamTerminalAndClearsThePendingEvent()
    {
        // One parser serves the complete test, so that what one event leaves behind would be seen
        // by the next.
        ScenarioEventStreamParser parser;
        parser.data = QString(uR"({"type":"beat","position":4})"_s).toUtf8();
        parser.eventName = u"beat"_s;
        // Any count other than zero would do. It does not measure the data above and is there to
        // show that decoding resets it.
        parser.eventBytes = 30;
        QVERIFY(parser.decodeEvent().has_value());
        QVERIFY(!parser.sawTerminal);
        QVERIFY(!parser.data);
        QVERIFY(!parser.eventName);
        QCOMPARE(parser.eventBytes, 0);

        // Failure clears the pending data too; otherwise a bad event would run into the one after
        // it.
        parser.data = QString(uR"({"type":"error","code":7})"_s).toUtf8();
        QCOMPARE(parser.decodeEvent(), refused());
        QVERIFY2(!parser.sawTerminal, "an error event that yields nothing leaves the stream open");
        QVERIFY(!parser.data);

        // The type alone does not end the stream: a done event that is refused leaves it open,
        // just like the refused error above.
        parser.data = QString(uR"({"type":"done","story_id":"nope","beats_count":1})"_s).toUtf8();
        QCOMPARE(parser.decodeEvent(), refused());
        QVERIFY(!parser.sawTerminal);

        // An unknown code still makes a delivered error event, and that delivery is what sets the
        // terminal flag.
        parser.data = QString(uR"({"type":"error","code":"x"})"_s).toUtf8();
        QVERIFY(parser.decodeEvent().has_value());
        QVERIFY(parser.sawTerminal);
    }

    // Several value types share a kind, so the kind alone does not tell which one an event holds.
    // Default values are enough, because the members play no part.
    void eventKinds()
    {
        using K = ScenarioGenerationEventKind;
        QCOMPARE(Event{Event::RangeSelection{}}.kind(), K::phase);
        QCOMPARE(Event{Event::Phase{}}.kind(), K::phase);
        QCOMPARE(Event{Event::UnknownAdvisory{}}.kind(), K::unknown);
        QCOMPARE(Event{Event::Unknown{}}.kind(), K::unknown);
        QCOMPARE(Event{Event::PoolWarning{}}.kind(), K::poolWarning);
        QCOMPARE(Event{Event::StoryPlan{}}.kind(), K::storyPlan);
        QCOMPARE(Event{Event::Error{}}.kind(), K::error);
    }

    void normalizesThinkingText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("runs of space") << u"weigh\n\n  vows"_s << std::optional(u"weigh vows"_s);
        QTest::newRow("only space") << u" \t\n"_s << std::optional<QString>();
        QTest::newRow("control character") << u"a\u0007b"_s << std::optional<QString>();
        // The limit of 240 includes the ellipsis: 300 letters become 239 letters and one sign. The
        // next row shows that exactly 240 stay as they are.
        QTest::newRow("300 letters") << QString(300, u'x') << std::optional(QString(239, u'x') + u"…"_s);
        QTest::newRow("240 letters") << QString(240, u'x') << std::optional(QString(240, u'x'));
        // A flag is one character made of two scalars (four UTF-16 units).
        QString flags;
        // 241 flags are 964 UTF-16 units but only one character over the limit. Counting units or
        // scalars would keep far fewer than the expected 239, and could split a flag.
        for (int i = 0; i < 241; ++i)
            flags += u"🇷🇺"_s;
        QString kept;
        for (int i = 0; i < 239; ++i)
            kept += u"🇷🇺"_s;
        QTest::newRow("241 flags") << flags << std::optional(kept + u"…"_s);
    }

    void normalizesThinkingText()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(normalizedThinkingText(text), expected);
    }

    // A token is trimmed and then accepted or rejected as a whole; characters that do not belong
    // are not taken out.
    void cleansBeatTokens()
    {
        QCOMPARE(cleanedBeatToken(u" rise-2 "_s), std::optional(u"rise-2"_s));
        QCOMPARE(cleanedBeatToken(u"кульминация"_s), std::optional(u"кульминация"_s));
        QCOMPARE(cleanedBeatToken(u"two words"_s), std::nullopt);
        QCOMPARE(cleanedBeatToken(u"   "_s), std::nullopt);
        QCOMPARE(cleanedBeatToken(u"A_b-9"_s), std::optional(u"A_b-9"_s));
        QCOMPARE(cleanedBeatToken(u"a.b"_s), std::nullopt);
        QCOMPARE(cleanedBeatToken(u"a\u007Fb"_s), std::nullopt);
        QCOMPARE(cleanedBeatToken(QString(120, u'w')), std::optional(QString(120, u'w')));
        QCOMPARE(cleanedBeatToken(QString(121, u'w')), std::nullopt);
        // A missing label passes straight through, so callers need no check of their own.
        QCOMPARE(cleanedBeatToken(std::nullopt), std::nullopt);
        // 60 two-byte letters are 120 bytes; one more is too many.
        QCOMPARE(cleanedBeatToken(QString(60, u'ж')), std::optional(QString(60, u'ж')));
        // 61 letters of two bytes make 122 bytes, over the limit of 120 although there are far
        // fewer characters.
        QCOMPARE(cleanedBeatToken(QString(61, u'ж')), std::nullopt);
    }

    // A beat's labels are kept once for the process: beats of any stream that carry the same
    // label share one copy, which outlives the reader; past the most kept, a label is its own.
    void keepsEachBeatLabelOnce()
    {
        // Sends three beats through consumeBytes(), so the framing is covered as well. The parser
        // is gone when the list is returned, which makes the events outlive it.
        const auto beats = [](const QByteArray &tier) {
            QList<ScenarioGenerationEvent> events;
            ScenarioEventStreamParser parser;
            const std::function<void(ScenarioGenerationEvent &&)> deliver =
                [&](ScenarioGenerationEvent &&event) { events.append(std::move(event)); };
            // QVERIFY leaves its function with a bare return, which a lambda that returns a list
            // does not allow, hence the inner one without a result. A failure ends just that step,
            // and the size checks below catch beats that did not arrive.
            for (int position = 0; position < 3; ++position)
                [&] {
                    QVERIFY(parser.consumeBytes(
                        "event: beat\ndata: {\"type\":\"beat\",\"position\":" + QByteArray::number(position) +
                            ",\"emotion_tier\":\"" + tier + "\",\"narrative_role\":\"hook\"}\n\n",
                        deliver));
                }();
            return events;
        };
        // Two separate parsers read the same label, so a shared copy between these lists cannot
        // come from a single reader.
        const QList<ScenarioGenerationEvent> warm = beats("warm");
        const QList<ScenarioGenerationEvent> again = beats("warm");
        const QList<ScenarioGenerationEvent> cyrillic = beats("тёплый");
        QCOMPARE(warm.size(), 3);
        QCOMPARE(again.size(), 3);
        // Copying a QString shares its buffer, so returning by value keeps the address that the
        // comparisons below rely on.
        const auto tier = [](const ScenarioGenerationEvent &event) {
            const auto *beat = event.as<ScenarioGenerationEvent::Beat>();
            return beat && beat->emotionTier ? *beat->emotionTier : QString();
        };
        // Equal text would not be enough. Equal constData() addresses show that all six beats use
        // one buffer.
        for (const ScenarioGenerationEvent &event : warm + again) {
            QCOMPARE(tier(event), u"warm"_s);
            QCOMPARE(tier(event).constData(), tier(warm.first()).constData());
        }
        QCOMPARE(tier(cyrillic.last()), u"тёплый"_s);
        QCOMPARE(tier(cyrillic.last()).constData(), keptBeatLabel(u"тёплый"_s).constData());

        // Runs one step past the maximum, so the store is full afterwards whatever it held before.
        // The text returned must be right for kept and unkept labels alike.
        for (qsizetype i = 0; i <= maximumKeptBeatLabels; ++i)
            QCOMPARE(keptBeatLabel(u"label-%1"_s.arg(i)), u"label-%1"_s.arg(i));
        // With the store full, the label comes back with its own buffer instead of a stored copy.
        const QString unkept = u"label-past-the-most"_s;
        QCOMPARE(keptBeatLabel(unkept).constData(), unkept.constData());
        // Filling the store pushes nothing out: the label kept earlier is still found, and the new
        // literal is answered with the old copy.
        QCOMPARE(keptBeatLabel(u"warm"_s).constData(), tier(warm.first()).constData());
        const QString longest(maximumBeatTokenBytes + 1, u'w');
        QCOMPARE(keptBeatLabel(longest).constData(), longest.constData());
    }
};

TAVLIN_TEST(ScenarioGenerationEventTest)

} // namespace scenario_generation_event_test

#include "ScenarioGenerationEventTest.moc"
