/*
 * Checks how API errors, event stream errors and downstream codes are reduced to the failures a
 * user sees, and how the string forms of the related enums are parsed. A stream error has two
 * routes, both covered here: straight to a failure, or first to an event error whose
 * shownFailure() picks the failure. Table-driven tests come in pairs, where the function ending in
 * _data fills the rows that its namesake fetches by column name. The class holds no data, so no
 * test depends on another having run.
 */
#include "content/ScenarioGenerationFailure.h"
#include "content/ScenarioGenerationEventError.h"
#include "content/ScenarioPreview.h"

#include "support/TestRegistry.h"

#include <QTest>

namespace scenario_generation_failure_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

using Failure = ScenarioGenerationFailure;
using Kind = ScenarioGenerationFailure::Kind;

} // namespace

// Qt Test finds tests by looking at the private slots, so a new check has to be declared in this
// section to run. A slot ending in _data is not a test itself; it runs before its namesake, which
// is then called once per row.
class ScenarioGenerationFailureTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void apiErrorsMapToFailures_data()
    {
        // Column names are matched as strings at run time, so they must equal the variable names
        // given to QFETCH below.
        QTest::addColumn<APIError>("error");
        QTest::addColumn<Kind>("expected");
        QTest::newRow("unauthorized") << APIError::unauthorized << Kind::authorization;
        QTest::newRow("forbidden") << APIError::forbidden << Kind::authorization;
        QTest::newRow("rate limited") << APIError::rateLimited << Kind::unavailable;
        QTest::newRow("validation") << APIError::validation << Kind::invalidRequest;
        QTest::newRow("invalid response") << APIError::invalidResponse << Kind::incompatibleResponse;
        QTest::newRow("decoding") << APIError::decoding << Kind::incompatibleResponse;
        QTest::newRow("contract unavailable") << APIError::contractUnavailable << Kind::incompatibleResponse;
        QTest::newRow("transport") << APIError::transport << Kind::connection;
        // The numeric rows sit on the edges of the ranges: 500 and 599 are unavailable, while
        // their neighbours 499 and 600 are incompatible responses. 404 counts as an invalid
        // request, and 418 shows that this does not extend to another client error.
        QTest::newRow("404") << APIError::httpStatus(404) << Kind::invalidRequest;
        QTest::newRow("500") << APIError::httpStatus(500) << Kind::unavailable;
        QTest::newRow("503") << APIError::httpStatus(503) << Kind::unavailable;
        QTest::newRow("599") << APIError::httpStatus(599) << Kind::unavailable;
        QTest::newRow("418") << APIError::httpStatus(418) << Kind::incompatibleResponse;
        QTest::newRow("499") << APIError::httpStatus(499) << Kind::incompatibleResponse;
        QTest::newRow("600") << APIError::httpStatus(600) << Kind::incompatibleResponse;
    }

    void apiErrorsMapToFailures()
    {
        QFETCH(APIError, error);
        QFETCH(Kind, expected);
        QCOMPARE(Failure::fromError(error), Failure::of(expected));
    }

    void otherErrorsMapToFailures()
    {
        QCOMPARE(Failure::fromError(ScenarioEventStreamError::identityMismatch),
                 Failure::of(Kind::incompatibleResponse));
        QCOMPARE(Failure::fromError(ScenarioEventStreamError::totalTooLarge),
                 Failure::of(Kind::incompatibleResponse));
        // fromOtherError() takes no argument, so an error reported through it carries no detail
        // and ends as unavailable.
        QCOMPARE(Failure::fromOtherError(), Failure::of(Kind::unavailable));
        // The result is an optional because a code may be unknown. The kind cannot be read off a
        // code's prefix: the two audio pin codes differ only in their last word, yet one is an
        // invalid request and the other is unavailable.
        QCOMPARE(Failure::fromDownstreamCode(u"CONSTRAINTS_EMPTY_POOL"),
                 std::optional(Failure::of(Kind::conflict)));
        QCOMPARE(Failure::fromDownstreamCode(u"downstream_audio_pins_required"),
                 std::optional(Failure::of(Kind::invalidRequest)));
        QCOMPARE(Failure::fromDownstreamCode(u"downstream_audio_pins_unavailable"),
                 std::optional(Failure::of(Kind::unavailable)));
        // Matching is exact. A lower-case spelling or a leading space gives nullopt, not a default
        // failure, so a caller can still tell an unknown code from a known one.
        QCOMPARE(Failure::fromDownstreamCode(u"constraints_empty_pool"), std::nullopt);
        QCOMPARE(Failure::fromDownstreamCode(u" CONSTRAINTS_EMPTY_POOL"), std::nullopt);
    }

    // The rows fix the exact English wording, so a changed message needs a change here too. Retry
    // is refused for the three range failures and for failed publication or generation; the other
    // rows allow it.
    void textsAndRetryPerCase_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("english");
        QTest::addColumn<bool>("retry");
        QTest::newRow("requirements conflict")
            << Failure::rangeRequirementsConflict({ScenarioRangeConstraint::other})
            << u"The selected requirements conflict. Review the plan and settings."_s << false;
        // The two numbers are payload only. The expected text does not mention them, which the
        // equality test further down relies on as well.
        QTest::newRow("insufficient material")
            << Failure::rangeInsufficientMaterial(12.5, 90.0)
            << u"There is not enough usable speech. Add material or adjust the settings."_s << false;
        QTest::newRow("generation invalid")
            << Failure::rangeGenerationInvalid({})
            << u"A valid story could not be assembled. Review the plan and settings."_s << false;
        QTest::newRow("invalid request")
            << Failure::of(Kind::invalidRequest)
            << u"The scenario settings are no longer valid. Preview again."_s << true;
        QTest::newRow("conflict") << Failure::of(Kind::conflict)
                                  << u"The scenario could not satisfy the selected constraints."_s << true;
        QTest::newRow("unavailable") << Failure::of(Kind::unavailable)
                                     << u"Scenario generation is temporarily unavailable. Try again."_s
                                     << true;
        QTest::newRow("connection")
            << Failure::of(Kind::connection)
            << u"Tavlin could not reach the scenario service. Check the connection and retry."_s << true;
        QTest::newRow("incompatible response")
            << Failure::of(Kind::incompatibleResponse)
            << u"The scenario service response is not compatible with this app build."_s << true;
        QTest::newRow("authorization")
            << Failure::of(Kind::authorization)
            << u"Your session cannot create a scenario. Sign in again and retry."_s << true;
        QTest::newRow("model call failed")
            << Failure::of(Kind::modelCallFailed)
            << u"The generation service could not complete the request. Try again later."_s << true;
        // A failed publication refuses a retry although the failed model call above allows one:
        // the text sends the user to refresh the versions first.
        QTest::newRow("publication failed")
            << Failure::of(Kind::publicationFailed)
            << u"The story could not be saved. Refresh the versions before starting a new generation."_s
            << false;
        QTest::newRow("generation failed")
            << Failure::of(Kind::generationFailed)
            << u"The story could not be generated. Review the settings before starting again."_s << false;
    }

    void textsAndRetryPerCase()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, english);
        QFETCH(bool, retry);
        QCOMPARE(failure.message(), english);
        QCOMPARE(failure.allowsRetry(), retry);
    }

    // Two failures can read the same to the user and still be unequal, so code that compares
    // failures must not assume that equal messages mean equal values.
    void payloadsDecideEqualityButNotTexts()
    {
        const Failure bare = Failure::rangeInsufficientMaterial(std::nullopt, std::nullopt);
        const Failure withSeconds = Failure::rangeInsufficientMaterial(3.0, 90.0);
        QCOMPARE(bare.message(), withSeconds.message());
        QVERIFY(!(bare == withSeconds));
        using C = ScenarioRangeConstraint;
        // The same two constraints in swapped order make unequal failures, so the payload is
        // compared as a sequence and not as a set.
        QVERIFY(!(Failure::rangeRequirementsConflict({C::other, C::requiredLineRemoved}) ==
                  Failure::rangeRequirementsConflict({C::requiredLineRemoved, C::other})));
        // Both payloads are empty here, which leaves the kind as the only difference.
        QVERIFY(!(Failure::rangeGenerationInvalid({}) == Failure::rangeRequirementsConflict({})));
    }

    void rangeCodesRoundTrip()
    {
        // The size and the entries at positions 0, 14 and 17 are pinned, so adding, removing or
        // moving a problem in the list is likely to fail here and has to be done on purpose.
        QCOMPARE(allScenarioRangeProblems.size(), std::size_t(18));
        QStringList problems;
        for (const ScenarioRangeProblem problem : allScenarioRangeProblems) {
            // The trip goes from enum to text and back to the same enum. Two problems sharing one
            // text would fail, since the parser could return only one of them.
            QCOMPARE(scenarioRangeProblemFromRawValue(QString(rawValue(problem))), std::optional(problem));
            problems << rawValue(problem);
        }
        QCOMPARE(problems.first(), u"answer_not_object"_s);
        QCOMPARE(problems.at(14), u"plan_opening_mismatch"_s);
        QCOMPARE(problems.last(), u"other"_s);
        for (const ScenarioRangeConstraint constraint : allScenarioRangeConstraints)
            QCOMPARE(scenarioRangeConstraintFromRawValue(QString(rawValue(constraint))),
                     std::optional(constraint));
        QCOMPARE(rawValue(ScenarioRangeConstraint::planOrderAgainstChronology),
                 QLatin1StringView("plan_order_against_chronology"));
        // Parsing respects case and accepts the snake_case form only: a capitalised code and a
        // camelCase name are both rejected.
        QVERIFY(!scenarioRangeConstraintFromRawValue(u"Required_Line_Removed"));
        QVERIFY(!scenarioRangeProblemFromRawValue(u"openingMismatch"));
    }

    void streamErrorsBecomeEventErrors_data()
    {
        QTest::addColumn<ScenarioEventStreamError>("error");
        QTest::addColumn<ScenarioGenerationEventErrorCategory>("category");
        QTest::addColumn<ScenarioGenerationEventKind>("kind");
        using E = ScenarioEventStreamError;
        using C = ScenarioGenerationEventErrorCategory;
        using K = ScenarioGenerationEventKind;
        // An identity mismatch is filed under the continuation kind, while the remaining stream
        // errors are filed under the stream kind.
        QTest::newRow("identity") << E::identityMismatch << C::identityMismatch << K::continuation;
        QTest::newRow("after terminal") << E::eventAfterTerminal << C::eventAfterTerminal << K::stream;
        QTest::newRow("missing terminal") << E::missingTerminal << C::missingTerminal << K::stream;
        // These seven errors lose their difference on conversion and become malformedEvent. Each
        // row is tagged with its case name, so a failing row still tells which error it was.
        for (const E error : {E::invalidContract, E::invalidResponse, E::malformedUTF8, E::malformedEvent,
                              E::lineTooLarge, E::eventTooLarge, E::totalTooLarge})
            QTest::newRow(caseName(error).data()) << error << C::malformedEvent << K::stream;
    }

    void streamErrorsBecomeEventErrors()
    {
        QFETCH(ScenarioEventStreamError, error);
        QFETCH(ScenarioGenerationEventErrorCategory, category);
        QFETCH(ScenarioGenerationEventKind, kind);
        // The last two fields, horizon time and poll count, stay empty because a stream error has
        // no polling behind it.
        QCOMPARE(ScenarioGenerationEventError::fromStreamError(error),
                 (ScenarioGenerationEventError{category, kind, std::nullopt, std::nullopt}));
    }

    void eventErrorsShowAFailure()
    {
        using C = ScenarioGenerationEventErrorCategory;
        // Only the category is set and the other fields are value-initialised, so the shown
        // failure is tested as a function of the category alone.
        const auto shown = [](C category) {
            return ScenarioGenerationEventError{category, {}, {}, {}}.shownFailure();
        };
        QCOMPARE(shown(C::handshakeTransportFailure), Failure::of(Kind::connection));
        QCOMPARE(shown(C::generationHorizonExpired), Failure::of(Kind::unavailable));
        // Interruption and in-progress categories also end as an incompatible response when shown,
        // unlike a failed handshake, which is shown as a connection failure.
        for (const C category : {C::malformedEvent, C::eventAfterTerminal, C::missingTerminal,
                                 C::identityMismatch, C::transportInterruption, C::generationInProgress})
            QCOMPARE(shown(category), Failure::of(Kind::incompatibleResponse));
    }

    // These raw values are the camelCase names of the enum cases, in contrast to the snake_case
    // range codes above. Snake case and a capital first letter are therefore rejected.
    void categoriesAndKindsUseTheirCaseNames()
    {
        using C = ScenarioGenerationEventErrorCategory;
        using K = ScenarioGenerationEventKind;
        QCOMPARE(rawValue(C::handshakeTransportFailure), QLatin1StringView("handshakeTransportFailure"));
        QCOMPARE(scenarioGenerationEventErrorCategoryFromRawValue(u"generationHorizonExpired"),
                 std::optional(C::generationHorizonExpired));
        QVERIFY(!scenarioGenerationEventErrorCategoryFromRawValue(u"malformed_event"));
        QCOMPARE(rawValue(K::poolWarning), QLatin1StringView("poolWarning"));
        QCOMPARE(rawValue(K::storyPlan), QLatin1StringView("storyPlan"));
        for (const K kind : {K::heartbeat, K::phase, K::done, K::unknown, K::stream, K::continuation})
            QCOMPARE(scenarioGenerationEventKindFromRawValue(QString(rawValue(kind))), std::optional(kind));
        QVERIFY(!scenarioGenerationEventKindFromRawValue(u"pool_warning"));
        QVERIFY(!scenarioGenerationEventKindFromRawValue(u"Done"));
    }

    void previewConflictsCompareByCodeAndCount()
    {
        using Code = ScenarioPreviewConflictCode;
        const ScenarioPreviewConflict known{Code::of(Code::Kind::emptySpeakerPool), 2};
        // An unrecognized code may carry the same text as a known one. Both then have the same id
        // but are not equal, so an id alone does not identify a conflict.
        const ScenarioPreviewConflict lookalike{Code::unrecognized(u"empty_speaker_pool"_s), 2};
        QCOMPARE(known.id(), lookalike.id());
        QVERIFY(!(known == lookalike));
        const ScenarioPreviewConflict tempo{Code::unrecognized(u"tempo"_s), 1};
        const ScenarioPreviewConflict pace{Code::unrecognized(u"pace"_s), 1};
        QVERIFY(!(tempo == pace));
        QCOMPARE(tempo.id(), u"tempo"_s);
        // The code is the same and the count is 3 instead of 2, which is enough to make the
        // conflicts unequal.
        QVERIFY(!(known == ScenarioPreviewConflict{known.code, 3}));
        QCOMPARE(Code::fromWireText(u"missing_must_event"_s), Code::of(Code::Kind::missingMustEvent));
        // Text that differs from a known code only in case is kept verbatim as unrecognized
        // instead of being dropped or normalised.
        QCOMPARE(Code::fromWireText(u"Missing_Must_Event"_s), Code::unrecognized(u"Missing_Must_Event"_s));
        using Constraint = ScenarioPreviewConstraint;
        QVERIFY(!(Constraint::unrecognized(u"a"_s) == Constraint::unrecognized(u"b"_s)));
        // Three entries go in and two remain, because the two unrecognized constraints with text
        // "a" are duplicates. This needs the hash to agree with equality.
        QCOMPARE(QSet<Constraint>({Constraint::of(Constraint::Kind::chronology),
                                   Constraint::unrecognized(u"a"_s), Constraint::unrecognized(u"a"_s)})
                     .size(),
                 2);
    }
};

TAVLIN_TEST(ScenarioGenerationFailureTest)

} // namespace scenario_generation_failure_test

#include "ScenarioGenerationFailureTest.moc"
