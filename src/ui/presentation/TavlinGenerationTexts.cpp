/*
 * Turns the results, notices and failures of scenario generation into sentences in Russian or
 * English. Fixed wordings are kept as pairs of literals, and the language is picked at the last
 * moment from a locale or from the catalog passed in. A failure goes first to the wording of its
 * stage; where that stage has none, failureDetailText builds the text from the details the failure
 * carries. That function in turn falls back on the compose wording, so the two switches over the
 * failure kind must be kept in step. The functions hold no state, and their results depend only on
 * their arguments.
 */
#include "ui/presentation/TavlinGenerationTexts.h"

#include "api/ServerText.h"
#include "ui/presentation/TavlinCatalogRecords.h"

#include <QStringList>

#include <array>
#include <charconv>
#include <system_error>

namespace tavlin {

namespace {

using Kind = ScenarioGenerationFailure::Kind;

// One sentence in both languages. Keeping the two side by side means that a wording cannot be
// added in one language only, and plain pointers let the pair sit in a compile-time table such as
// the one in filteredQuotesReason.
struct Texts
{
    // The struct does not own the characters. The pointers must lead to zero-terminated text that
    // outlives it, which the string literals used throughout do.
    const char16_t *english;
    const char16_t *russian;

    // fromUtf16 without a length reads up to the terminating zero and copies, so the result no
    // longer depends on the literal.
    QString pick(bool russianText) const { return QString::fromUtf16(russianText ? russian : english); }
};

// The one test of language in these functions: a locale other than ru reads as English.
bool isRussian(TavlinPresentationLocale locale)
{
    return locale == TavlinPresentationLocale::ru;
}

// One digit after the decimal point, decimal point ".", no grouping, whatever the system locale; a tie
// rounds the way printf's "%.1f" does (12.25 reads 12.2).
QString oneDecimal(double value)
{
    // The longest finite double has 309 digits before the point; with a sign, the point and one
    // decimal that makes 312 characters, so 400 leave room to spare.
    std::array<char, 400> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1);
    // to_chars reports failure through its result and does not throw. The branch keeps a readable
    // number even then.
    if (error != std::errc())
        return QString::number(value, 'f', 1);
    // to_chars writes no terminating zero, so the length has to be given as the distance from the
    // start to end. Its output is plain ASCII, which Latin-1 decodes unchanged.
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

// The wording both stages share, or that only the compose stage uses; none for the reasons whose text is
// the detailed one.
std::optional<Texts> composeReasonTexts(std::optional<Kind> kind)
{
    // A missing kind gets a text here and not nullopt. composeFailureText relies on that when it
    // dereferences the failure after this function has returned nothing.
    if (!kind)
        return Texts{u"The service did not provide an error reason. Retry; if it repeats, update the app.",
                     u"Сервис не сообщил причину ошибки. Повторите попытку; если ошибка повторится, обновите "
                     u"приложение."};
    // Each kind is listed and there is no default, so a compiler that checks enum switches can
    // flag a new one.
    switch (*kind) {
    case Kind::invalidRequest:
        return Texts{u"The scenario settings are no longer valid. Preview again.",
                     u"Настройки сценария устарели. Обновите предпросмотр."};
    case Kind::conflict:
        return Texts{u"The scenario could not satisfy the selected constraints.",
                     u"Не удалось создать сценарий с выбранными ограничениями."};
    case Kind::unavailable:
        return Texts{u"The scenario service is temporarily unavailable. Try again later.",
                     u"Сервис сценариев временно недоступен. Повторите попытку позже."};
    case Kind::connection:
        return Texts{u"Tavlin could not reach the scenario service. Check the connection and retry.",
                     u"Не удалось связаться с сервисом сценариев. Проверьте соединение и повторите попытку."};
    case Kind::incompatibleResponse:
        return Texts{
            u"The service response does not match this Tavlin build's contract. Update the app or retry "
            u"after the service is updated.",
            u"Ответ сервиса не соответствует контракту этой сборки Tavlin. Обновите приложение или "
            u"повторите после обновления сервиса."};
    case Kind::authorization:
        return Texts{u"The session cannot create a scenario. Sign in again and retry.",
                     u"Сессия не разрешает создать сценарий. Войдите снова и повторите попытку."};
    // For these six kinds nullopt sends the caller to failureDetailText, which has a case for each
    // of them. A kind moved into this group without a case there would end as an empty text,
    // because failureDetailText asks this function again and gets nothing.
    case Kind::rangeRequirementsConflict:
    case Kind::rangeInsufficientMaterial:
    case Kind::rangeGenerationInvalid:
    case Kind::modelCallFailed:
    case Kind::publicationFailed:
    case Kind::generationFailed:
        return std::nullopt;
    }
    return std::nullopt;
}

// Where the scripts stage words a reason its own way; the compose stage's wording otherwise.
std::optional<Texts> scriptsReasonTexts(std::optional<Kind> kind)
{
    // As in composeReasonTexts, a missing kind must be answered with a text, since
    // scriptsFailureText dereferences the failure once nothing comes back.
    if (!kind)
        return Texts{u"Scenario generation failed. Try again.",
                     u"Не удалось создать сценарий. Повторите попытку."};
    switch (*kind) {
    case Kind::unavailable:
        return Texts{u"Scenario generation is temporarily unavailable. Try again.",
                     u"Создание сценария временно недоступно. Повторите попытку."};
    case Kind::incompatibleResponse:
        return Texts{
            u"The scenario service response is incompatible with this Tavlin build. Update the app or "
            u"retry after the service is updated.",
            u"Ответ сервиса сценариев несовместим с этой сборкой Tavlin. Обновите приложение или "
            u"повторите после обновления сервиса."};
    case Kind::authorization:
        return Texts{u"The current session cannot create a scenario. Sign in again and retry.",
                     u"Текущая сессия не может создать сценарий. Войдите снова и повторите попытку."};
    // Takes invalidRequest, conflict and connection with their compose wording, and passes on the
    // nullopt of the six detailed kinds. A new kind lands here without a compiler warning and
    // reads the same in both stages until it gets a case above.
    default:
        return composeReasonTexts(kind);
    }
}

// The return type is not optional: each constraint yields a sentence, so the list built in
// failureDetailText has a line for each entry.
Texts rangeConstraintTexts(ScenarioRangeConstraint constraint)
{
    switch (constraint) {
    case ScenarioRangeConstraint::requiredLineRemoved:
        return {u"A required moment is excluded. Review the plan, opening, ending and exclusions.",
                u"Обязательный момент исключён из материала. Проверьте план, начало, конец и исключения."};
    case ScenarioRangeConstraint::requiredSpeakerAbsent:
        return {u"A required speaker has no usable lines. Review the speakers and exclusions.",
                u"Для обязательного спикера нет доступных реплик. Проверьте выбор спикеров и исключения."};
    case ScenarioRangeConstraint::requiredSpeechExceedsLength:
        return {
            u"The required moments exceed the selected length. Increase it or reduce the requirements.",
            u"Обязательные моменты не помещаются в выбранную длину. Увеличьте её или сократите требования."};
    case ScenarioRangeConstraint::singleExcerptRequired:
        return {u"The opening and ending conflict with the length or exclusions. Adjust the boundaries or "
                u"requirements.",
                u"Выбранные начало и конец несовместимы с длиной или исключениями. Измените границы или "
                u"требования."};
    case ScenarioRangeConstraint::planOrderAgainstChronology:
        return {u"A chronological preset is selected, but the plan is arranged in a different order.",
                u"Выбран хронологический пресет, а план выстроен в другом порядке."};
    // Leaves the switch for the general sentence below, which also serves a value outside the
    // enum.
    case ScenarioRangeConstraint::other:
        break;
    }
    return {u"The selected requirements conflict. Review the plan and settings.",
            u"Выбранные условия противоречат друг другу. Проверьте план и настройки."};
}

// Different problems may share one sentence, so the text does not identify the problem.
// generationInvalidText allows for this by removing repeated lines.
Texts rangeProblemTexts(ScenarioRangeProblem problem)
{
    switch (problem) {
    // The six cases from here to other have no sentence of their own and end in the general one
    // after the switch. A list with excerptMalformed and excerptReversed therefore shows that
    // sentence once.
    case ScenarioRangeProblem::answerNotObject:
    case ScenarioRangeProblem::beatsNotList:
    case ScenarioRangeProblem::excerptMalformed:
    case ScenarioRangeProblem::excerptReversed:
    case ScenarioRangeProblem::excerptOutOfTranscript:
    case ScenarioRangeProblem::other:
        break;
    case ScenarioRangeProblem::excerptSpansRemoved:
        return {u"An excerpt crosses excluded lines.", u"Отрывок пересекает исключённые реплики."};
    case ScenarioRangeProblem::excerptReusesLines:
        return {u"The story repeats the same lines.", u"В истории повторяются одни и те же реплики."};
    case ScenarioRangeProblem::lengthOutOfBand:
        return {u"The story does not fit the selected duration.",
                u"История не укладывается в выбранную длительность."};
    case ScenarioRangeProblem::planItemUncovered:
        return {u"Some required plan items are missing from the story.",
                u"Не все обязательные пункты плана вошли в историю."};
    case ScenarioRangeProblem::requiredMomentMissing:
        return {u"A required moment is missing from the story.", u"В историю не вошёл обязательный момент."};
    // The same sentence whether the opening comes from openingMismatch or from
    // planOpeningMismatch; the two ending cases below are paired in the same way.
    case ScenarioRangeProblem::openingMismatch:
    case ScenarioRangeProblem::planOpeningMismatch:
        return {u"The story does not start with the selected moment.",
                u"История не начинается с выбранного момента."};
    case ScenarioRangeProblem::endingMismatch:
    case ScenarioRangeProblem::planDestinationMismatch:
        return {u"The story does not end with the selected moment.",
                u"История не заканчивается выбранным моментом."};
    case ScenarioRangeProblem::requiredSpeakerMissing:
        return {u"A required speaker is missing from the story.",
                u"В истории нет реплик обязательного спикера."};
    case ScenarioRangeProblem::chronologicalOrder:
        return {u"The selected recording order was not followed.", u"Нарушен выбранный порядок записи."};
    case ScenarioRangeProblem::planOrderViolated:
        return {u"The plan order you set was not followed.", u"Нарушен заданный вами порядок плана."};
    }
    return {u"Valid excerpts could not be assembled from the material.",
            u"Не удалось получить корректные отрывки из материала."};
}

QString insufficientMaterialText(std::optional<double> availableSeconds,
                                 std::optional<double> requestedSeconds, bool russian)
{
    QString text = russian ? QStringLiteral("Недостаточно доступной речи.")
                           : QStringLiteral("There is not enough usable speech.");
    // The unit brings the full stop with it, so either of the two number sentences can be missing
    // without leaving stray punctuation.
    const QString unit = russian ? QStringLiteral(" с.") : QStringLiteral(" s.");
    // Tests whether a value is present, not whether it is above zero: a known 0 is shown as "0.0
    // s."
    if (availableSeconds)
        text += (russian ? QStringLiteral(" Доступно: ") : QStringLiteral(" Available: ")) +
                oneDecimal(*availableSeconds) + unit;
    if (requestedSeconds)
        text += (russian ? QStringLiteral(" Запрошено: ") : QStringLiteral(" Requested: ")) +
                oneDecimal(*requestedSeconds) + unit;
    text += russian ? QStringLiteral(" Добавьте материал или измените настройки.")
                    : QStringLiteral(" Add material or adjust the settings.");
    return text;
}

// Gives one line for each distinct problem, in the order of the list, and a closing line of
// advice.
QString generationInvalidText(const QList<ScenarioRangeProblem> &problems, bool russian)
{
    // With no problems named, the advice alone would not say what went wrong, so a complete text
    // is returned instead.
    if (problems.isEmpty())
        return russian ? QStringLiteral("Не удалось собрать историю с выбранными условиями. Проверьте план и "
                                        "настройки перед новой генерацией.")
                       : QStringLiteral(
                             "A valid story could not be assembled with these requirements. Review the "
                             "plan and settings before generating again.");
    QStringList lines;
    for (const ScenarioRangeProblem problem : problems) {
        const QString line = rangeProblemText(problem, russian);
        // Compares the finished sentences and not the enum values. openingMismatch and
        // planOpeningMismatch are different problems with the same wording, and together they must
        // give one line.
        if (!lines.contains(line))
            lines.append(line);
    }
    lines.append(russian ? QStringLiteral("Проверьте план и настройки перед новой генерацией.")
                         : QStringLiteral("Review the plan and settings before generating again."));
    return lines.join(u'\n');
}

// The number comes after the label, so neither language needs plural forms: 1 and 5 both fit
// "Clips ready: ". The labels must end with their own space, because none is added here.
QString counterText(const char16_t *english, const char16_t *russian, qint64 count,
                    TavlinPresentationLocale locale)
{
    return Texts{english, russian}.pick(isRussian(locale)) + QString::number(count);
}

} // namespace

// Below one minute the value is shown in seconds, from 60 on in minutes with one decimal: 45 reads
// "45.0 s", 60 reads "1.0 min" and 90 reads "1.5 min".
QString formatDuration(double seconds, TavlinPresentationLocale locale)
{
    const bool russian = isRussian(locale);
    if (seconds < 60)
        return oneDecimal(seconds) + (russian ? QStringLiteral(" с") : QStringLiteral(" s"));
    return oneDecimal(seconds / 60) + (russian ? QStringLiteral(" мин") : QStringLiteral(" min"));
}

// The percentage is printed as given, so it must come as 18 and not as 0.18: 18 and 3.5 end the
// sentence with "18% and 3.5 min."
QString speechLimitNotice(qint64 usablePercent, double usableMinutes, const TavlinVersionsCatalog &strings)
{
    if (isRussian(strings.locale))
        return QStringLiteral("В материале мало пригодной публичной речи: ") +
               QString::number(usablePercent) + QStringLiteral("% и ") + oneDecimal(usableMinutes) +
               QStringLiteral(" мин.");
    return QStringLiteral("The material has limited usable public speech: ") +
           QString::number(usablePercent) + QStringLiteral("% and ") + oneDecimal(usableMinutes) +
           QStringLiteral(" min.");
}

// The flags choose the wording and the two durations are not compared, so the caller has to pass
// an increased that agrees with them.
QString speechTargetNotice(bool materialLimited, bool increased, double previousSeconds, double newSeconds,
                           const TavlinVersionsCatalog &strings)
{
    const bool russian = isRussian(strings.locale);
    // Each duration picks its own unit, so one sentence can mix them: from 45 to 90 seconds reads
    // "from 45.0 s to 1.5 min".
    const QString from = formatDuration(previousSeconds, strings.locale);
    const QString to = formatDuration(newSeconds, strings.locale);
    // Checked first, so materialLimited has no effect on an increase.
    if (increased)
        return russian ? QStringLiteral("Длительность речи увеличена с ") + from + QStringLiteral(" до ") +
                             to + QStringLiteral(", чтобы вместить обязательные пункты плана.")
                       : QStringLiteral("The speech target increased from ") + from + QStringLiteral(" to ") +
                             to + QStringLiteral(" to include the required plan items.");
    // Left without final punctuation because it can go on in two ways: with a colon and the
    // reason, or with a full stop.
    const QString lead =
        russian ? QStringLiteral("Длительность речи сокращена с ") + from + QStringLiteral(" до ") + to
                : QStringLiteral("The speech target decreased from ") + from + QStringLiteral(" to ") + to;
    // The parentheses around the choice are needed. + binds tighter than ?:, so without them lead
    // + russian would become the condition.
    if (materialLimited)
        return lead + (russian ? QStringLiteral(": доступного материала меньше, чем запрошено.")
                               : QStringLiteral(": less material is available than requested."));
    return lead + u'.';
}

// The sentence always speaks of a reduction and the counts are not checked, so previous should be
// the larger: 8 and 5 read "from 8 to 5".
QString segmentTargetNotice(qint64 previous, qint64 next, const TavlinVersionsCatalog &strings)
{
    if (isRussian(strings.locale))
        return QStringLiteral("Tavlin уменьшила число сегментов с ") + QString::number(previous) +
               QStringLiteral(" до ") + QString::number(next) +
               QStringLiteral(", чтобы собрать цельную версию.");
    return QStringLiteral("Tavlin reduced the segment target from ") + QString::number(previous) +
           QStringLiteral(" to ") + QString::number(next) + QStringLiteral(" to keep the story coherent.");
}

// Returns a phrase in lower case without a full stop, meant to be set into other text. A missing
// code and an unknown one give the same general phrase.
QString filteredQuotesReason(const std::optional<QString> &code, const TavlinVersionsCatalog &strings)
{
    // Built at compile time and searched from the top. Each code occurs once, so the order of the
    // entries does not affect the result, and a new reason needs only a new row.
    static constexpr struct
    {
        const char16_t *code;
        Texts texts;
    } reasons[] = {
        {u"content", {u"many quotes filtered as filler", u"много цитат отфильтровано как filler-болтовня"}},
        {u"time_overlap",
         {u"many quotes overlapped in time with selected ones",
          u"много цитат пересекались по времени с уже выбранными"}},
        {u"embedding", {u"many quotes were near-duplicates", u"много цитат оказались дубликатами по смыслу"}},
        {u"shortlist", {u"diversity filter trimmed the pool", u"фильтр разнообразия урезал пул"}},
        {u"llm_quality",
         {u"the quality filter rejected most quotes", u"фильтр качества отверг большинство цитат"}},
        {u"duration",
         {u"most quotes were too long or too short",
          u"большинство цитат оказались слишком длинными или короткими"}},
    };
    const bool russian = isRussian(strings.locale);
    if (code) {
        for (const auto &reason : reasons) {
            // An exact comparison that respects case. The view avoids making a QString for each
            // row.
            if (*code == QStringView(reason.code))
                return reason.texts.pick(russian);
        }
    }
    return Texts{u"pool was insufficient for the target", u"пула не хватило для запрошенной длины"}.pick(
        russian);
}

QString previewMetricsText(const ScenarioPreview &preview, const TavlinStudioCatalog &strings)
{
    // Stays empty for a value outside the three modes, and {mode} is then filled with nothing.
    QString mode;
    switch (preview.mode) {
    case ScenarioMode::chronological:
        mode = strings.modeChronological;
        break;
    case ScenarioMode::emotional:
        mode = strings.modeEmotional;
        break;
    case ScenarioMode::thematic:
        mode = strings.modeThematic;
        break;
    }
    // The format and the mode label come from the same catalog, which keeps the line in one
    // language. The catalog also decides the order of the four values.
    return fillPlaceholders(strings.previewMetricsFormat,
                            {{QStringLiteral("{usable}"), QString::number(preview.pool.usableMoments)},
                             {QStringLiteral("{candidate}"), QString::number(preview.pool.candidateMoments)},
                             {QStringLiteral("{seconds}"), QString::number(preview.usableSeconds)},
                             {QStringLiteral("{mode}"), mode}});
}

// Lists the labels in the order of the constraints and does not merge repeated ones. Known kinds
// use the catalog's label; only an unrecognized kind shows text taken from the constraint itself.
std::optional<QString> appliedConstraintsText(const QList<ScenarioPreviewConstraint> &constraints,
                                              const TavlinStudioCatalog &strings)
{
    QStringList labels;
    for (const ScenarioPreviewConstraint &constraint : constraints) {
        switch (constraint.kind) {
        case ScenarioPreviewConstraint::Kind::chronology:
            labels.append(strings.constraintChronology);
            break;
        case ScenarioPreviewConstraint::Kind::speakers:
            labels.append(strings.constraintSpeakers);
            break;
        case ScenarioPreviewConstraint::Kind::filmLength:
            labels.append(strings.constraintFilmLength);
            break;
        case ScenarioPreviewConstraint::Kind::density:
            labels.append(strings.constraintDensity);
            break;
        case ScenarioPreviewConstraint::Kind::wishes:
            labels.append(strings.constraintWishes);
            break;
        case ScenarioPreviewConstraint::Kind::mustEvents:
            labels.append(strings.constraintMustEvents);
            break;
        case ScenarioPreviewConstraint::Kind::unrecognized:
            // The service's own name for a constraint: shown only when it is a short, plain line.
            if (const std::optional<QString> name = safeServerText(constraint.text))
                labels.append(*name);
            break;
        }
    }
    // True for an empty list, and also when it held only unrecognized names that safeServerText
    // turned down. nullopt lets the caller drop the line, where a filled format would show an
    // introduction with nothing after it.
    if (labels.isEmpty())
        return std::nullopt;
    return fillPlaceholders(strings.appliedConstraintsFormat,
                            {{QStringLiteral("{constraints}"), labels.join(QStringLiteral(", "))}});
}

// Prefers the fixed wording for the kind and goes to the detailed text for the six kinds that have
// none.
QString composeFailureText(const std::optional<ScenarioGenerationFailure> &failure,
                           const TavlinStudioCatalog &strings)
{
    const std::optional<Kind> kind = failure ? std::optional(failure->kind) : std::nullopt;
    if (const std::optional<Texts> texts = composeReasonTexts(kind))
        return texts->pick(isRussian(strings.locale));
    // The failure is present here: without one, kind is empty and composeReasonTexts has already
    // supplied a text.
    return failureDetailText(*failure, strings.locale);
}

// Follows the same path as composeFailureText, but asks scriptsReasonTexts first. The stages can
// therefore differ for unavailable, while modelCallFailed reads the same in both.
QString scriptsFailureText(const std::optional<ScenarioGenerationFailure> &failure,
                           TavlinPresentationLocale locale)
{
    const std::optional<Kind> kind = failure ? std::optional(failure->kind) : std::nullopt;
    if (const std::optional<Texts> texts = scriptsReasonTexts(kind))
        return texts->pick(isRussian(locale));
    // Reached only with a failure, because scriptsReasonTexts has a text for the missing kind.
    return failureDetailText(*failure, locale);
}

// Accepts any kind, not only those the stage functions send here. The lists and seconds inside the
// failure are each read for one kind alone; for the other kinds they are ignored.
QString failureDetailText(const ScenarioGenerationFailure &failure, TavlinPresentationLocale locale)
{
    const bool russian = isRussian(locale);
    switch (failure.kind) {
    case Kind::modelCallFailed:
        return Texts{
            u"The generation service could not complete the request. Try again later. Your settings are "
            u"preserved.",
            u"Сервис генерации не смог выполнить запрос. Повторите попытку позже. Настройки сохранены."}
            .pick(russian);
    case Kind::publicationFailed:
        return Texts{
            u"The story could not be saved. Refresh the versions before starting a new generation. Your "
            u"settings are preserved.",
            u"Не удалось сохранить историю. Обновите список версий перед новой генерацией. Настройки "
            u"сохранены."}
            .pick(russian);
    case Kind::generationFailed:
        return Texts{
            u"The story could not be generated. No specific reason was provided. Review the settings "
            u"before generating again.",
            u"Не удалось создать историю. Причина не уточнена. Проверьте настройки перед новой "
            u"генерацией."}
            .pick(russian);
    case Kind::rangeInsufficientMaterial:
        return insufficientMaterialText(failure.availableSeconds, failure.requestedSeconds, russian);
    case Kind::rangeGenerationInvalid:
        return generationInvalidText(failure.problems, russian);
    // One line for each constraint, in list order. Unlike generationInvalidText it adds no closing
    // advice, as most of these sentences already say what to change.
    case Kind::rangeRequirementsConflict: {
        QStringList lines;
        for (const ScenarioRangeConstraint constraint : failure.constraints)
            lines.append(rangeConstraintTexts(constraint).pick(russian));
        return lines.join(u'\n');
    }
    // Listed one by one so that the switch stays without a default; these six get their text from
    // composeReasonTexts below.
    case Kind::invalidRequest:
    case Kind::conflict:
    case Kind::unavailable:
    case Kind::connection:
    case Kind::incompatibleResponse:
    case Kind::authorization:
        break;
    }
    // The reasons without a detail of their own read as the compose stage words them.
    if (const std::optional<Texts> texts = composeReasonTexts(failure.kind))
        return texts->pick(russian);
    // Reached only by a value outside the enum, as long as each kind has a case above or a text in
    // composeReasonTexts.
    return {};
}

// The entry to the wordings above for code outside the unnamed namespace. generationInvalidText
// calls it before this definition, which works because the header declares it.
QString rangeProblemText(ScenarioRangeProblem problem, bool russian)
{
    return rangeProblemTexts(problem).pick(russian);
}

QString beatsReceivedText(qint64 count, TavlinPresentationLocale locale)
{
    return counterText(u"Story beats received: ", u"Получено эпизодов: ", count, locale);
}

QString clipsReadyText(qint64 count, TavlinPresentationLocale locale)
{
    return counterText(u"Clips ready: ", u"Готово клипов: ", count, locale);
}

// Like the two counters above, it prints the count without digit grouping: 1200 gives "Beat ranges
// landed on clips: 1200".
QString beatRangesOnClipsText(qint64 count, TavlinPresentationLocale locale)
{
    return counterText(u"Beat ranges landed on clips: ", u"Диапазоны эпизодов попали в клипы: ", count,
                       locale);
}

} // namespace tavlin
