#include "ui/generation/ScenarioGenerationStatusTexts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace tavlin {

namespace {

using Category = ScenarioGenerationEventErrorCategory;
using Kind = ScenarioGenerationEventKind;

struct Pair
{
    const char16_t *english;
    const char16_t *russian;
};

QString pick(const Pair &pair, const TavlinStudioCatalog &strings)
{
    return QString::fromUtf16(strings.locale == TavlinPresentationLocale::ru ? pair.russian : pair.english);
}

Pair kindTitle(Kind kind)
{
    switch (kind) {
    case Kind::heartbeat:
        return {u"heartbeat", u"сигнал связи"};
    case Kind::preparing:
        return {u"preparing", u"подготовка"};
    case Kind::poolWarning:
        return {u"source warning", u"предупреждение источников"};
    case Kind::phase:
        return {u"phase", u"этап"};
    case Kind::thinking:
        return {u"model note", u"заметка модели"};
    case Kind::chunk:
        return {u"script fragment", u"фрагмент сценария"};
    case Kind::beat:
        return {u"story beat", u"эпизод сценария"};
    case Kind::storyPlan:
        return {u"story plan", u"план истории"};
    case Kind::parsing:
        return {u"parsing", u"разбор"};
    case Kind::retrying:
        return {u"retry", u"повтор"};
    case Kind::done:
        return {u"completion", u"завершение"};
    case Kind::error:
        return {u"service error", u"ошибка сервиса"};
    case Kind::unknown:
        return {u"additive event", u"дополнительное событие"};
    case Kind::stream:
        return {u"stream", u"поток"};
    case Kind::continuation:
        return {u"continuation", u"продолжение"};
    }
    return {u"", u""};
}

Pair categoryTitle(Category category)
{
    switch (category) {
    case Category::malformedEvent:
        return {u"malformed event", u"некорректное событие"};
    case Category::eventAfterTerminal:
        return {u"event after completion", u"событие после завершения"};
    case Category::missingTerminal:
        return {u"completion event missing", u"нет завершающего события"};
    case Category::identityMismatch:
        return {u"continuation mismatch", u"не совпало продолжение"};
    case Category::handshakeTransportFailure:
        return {u"stream handshake failed", u"не удалось открыть поток"};
    case Category::transportInterruption:
        return {u"connection interrupted", u"соединение прервано"};
    case Category::generationInProgress:
        return {u"generation still in progress", u"создание ещё выполняется"};
    case Category::generationHorizonExpired:
        return {u"generation wait horizon expired", u"время ожидания создания истекло"};
    }
    return {u"", u""};
}

} // namespace

QString generationStageText(std::optional<ScenarioGenerationProgressStage> stage,
                            const TavlinStudioCatalog &strings)
{
    if (!stage)
        return strings.generationStartingStatus;
    switch (*stage) {
    case ScenarioGenerationProgressStage::preparing:
        return strings.generationPreparingStatus;
    case ScenarioGenerationProgressStage::selecting:
        return strings.generationSelectingStatus;
    case ScenarioGenerationProgressStage::structuring:
        return strings.generationStructuringStatus;
    case ScenarioGenerationProgressStage::writing:
        return strings.generationWritingStatus;
    case ScenarioGenerationProgressStage::finalizing:
        return strings.generationFinalizingStatus;
    }
    return strings.generationStartingStatus;
}

QString generationStatusText(const ScenarioGenerationProgress &progress, const TavlinStudioCatalog &strings)
{
    if (progress.stage == ScenarioGenerationProgressStage::selecting && progress.usesRangeSelection) {
        if (!progress.rangeSelectionAttempt)
            return pick({u"Selecting story excerpts…", u"Выбираю фрагменты истории…"}, strings);
        return pick({u"Selecting story excerpts · attempt ", u"Выбираю фрагменты истории · попытка "},
                    strings) +
               QString::number(*progress.rangeSelectionAttempt);
    }
    return generationStageText(progress.stage, strings);
}

QString generationEventKindTitle(ScenarioGenerationEventKind kind, const TavlinStudioCatalog &strings)
{
    return pick(kindTitle(kind), strings);
}

QString generationSupportDetail(const ScenarioGenerationFailureDiagnostic &diagnostic,
                                const TavlinStudioCatalog &strings)
{
    QStringList elements{pick({u"Support detail", u"Деталь для поддержки"}, strings) + u": "_s +
                         pick(categoryTitle(diagnostic.category), strings)};
    if (diagnostic.eventKind)
        elements.append(generationEventKindTitle(*diagnostic.eventKind, strings));

    switch (diagnostic.category) {
    case Category::transportInterruption:
    case Category::generationInProgress:
        if (diagnostic.automaticRecoveryAttempts)
            elements.append(pick({u"transport retries: ", u"повторов соединения: "}, strings) +
                            QString::number(*diagnostic.automaticRecoveryAttempts));
        if (diagnostic.inProgressRecoveryAttempts.value_or(0) > 0)
            elements.append(pick({u"in-progress checks: ", u"проверок выполнения: "}, strings) +
                            QString::number(*diagnostic.inProgressRecoveryAttempts));
        if (diagnostic.lastAcceptedStage)
            elements.append(pick({u"stage: ", u"этап: "}, strings) +
                            generationStageText(diagnostic.lastAcceptedStage, strings));
        elements.append(pick({u"beats: ", u"эпизодов: "}, strings) +
                        QString::number(diagnostic.receivedBeatCount));
        break;
    case Category::generationHorizonExpired:
        if (diagnostic.horizonElapsedNanoseconds) {
            // Always a decimal point and the suffix "s", in both languages.
            const double seconds = double(*diagnostic.horizonElapsedNanoseconds) / 1'000'000'000.0;
            elements.append(pick({u"elapsed: ", u"прошло: "}, strings) + QString::asprintf("%.1fs", seconds));
        }
        if (diagnostic.horizonPollCount)
            elements.append(pick({u"polls: ", u"проверок: "}, strings) +
                            QString::number(*diagnostic.horizonPollCount));
        break;
    default:
        break;
    }
    return elements.join(u" · ");
}

} // namespace tavlin
