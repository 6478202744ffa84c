#include "ui/generation/ScenarioGenerationViewTexts.h"

namespace tavlin {

const ScenarioGenerationViewTexts &ScenarioGenerationViewTexts::of(TavlinPresentationLocale locale)
{
    static const ScenarioGenerationViewTexts english{
        .collapseTimeline = QStringLiteral("Collapse timeline"),
        .expandTimeline = QStringLiteral("Expand timeline"),
        .fitTimeline = QStringLiteral("Fit timeline"),
        .fitFullTimeline = QStringLiteral("Fit full timeline"),
        .zoomTimelineOut = QStringLiteral("Zoom timeline out"),
        .zoomTimelineIn = QStringLiteral("Zoom timeline in"),
        .previousCut = QStringLiteral("Previous cut"),
        .nextCut = QStringLiteral("Next cut"),
        .waitingForConfirmedBeatRanges = QStringLiteral("Waiting for confirmed beat ranges"),
        .modelNotes = QStringLiteral("Model notes"),
        .generationStopped = QStringLiteral("Generation stopped"),
        .lastConfirmedStage = QStringLiteral("Last confirmed stage"),
        .generationStatus = QStringLiteral("Generation status"),
        .xmlVisualizationUnavailable = QStringLiteral("XML visualization unavailable"),
        .itAppearsOnlyForA = QStringLiteral(
            "It appears only for a timeline opened locally on this computer. Cloud material hydration does "
            "not yet return the XML structure this Desktop visualization needs."),
        .fitZoom = QStringLiteral("FIT"),
        .framesPrefix = QStringLiteral("F "),
        .secondsSuffix = QStringLiteral("s"),
        .timelineClipsPlayingFormat = QStringLiteral("{count} timeline clips · {playing} playing"),
    };
    static const ScenarioGenerationViewTexts russian{
        .collapseTimeline = QStringLiteral("Свернуть таймлайн"),
        .expandTimeline = QStringLiteral("Развернуть таймлайн"),
        .fitTimeline = QStringLiteral("Весь таймлайн"),
        .fitFullTimeline = QStringLiteral("Показать весь таймлайн"),
        .zoomTimelineOut = QStringLiteral("Уменьшить масштаб таймлайна"),
        .zoomTimelineIn = QStringLiteral("Увеличить масштаб таймлайна"),
        .previousCut = QStringLiteral("Предыдущий монтажный стык"),
        .nextCut = QStringLiteral("Следующий монтажный стык"),
        .waitingForConfirmedBeatRanges = QStringLiteral("Ждём подтверждённые диапазоны эпизодов"),
        .modelNotes = QStringLiteral("Заметки модели"),
        .generationStopped = QStringLiteral("Создание остановлено"),
        .lastConfirmedStage = QStringLiteral("Последний подтверждённый этап"),
        .generationStatus = QStringLiteral("Статус выполнения"),
        .xmlVisualizationUnavailable = QStringLiteral("XML-визуализация недоступна"),
        .itAppearsOnlyForA = QStringLiteral(
            "Она появляется только для таймлайна, открытого локально на этом компьютере. Облачное состояние "
            "материалов пока не возвращает Desktop структуру XML для этой визуализации."),
        .fitZoom = QStringLiteral("ВЕСЬ"),
        .framesPrefix = QStringLiteral("Кадры "),
        .secondsSuffix = QStringLiteral(" с"),
        .timelineClipsPlayingFormat =
            QStringLiteral("Клипов в таймлайне: {count} · воспроизводятся: {playing}"),
    };
    return locale == TavlinPresentationLocale::ru ? russian : english;
}

QString ScenarioGenerationViewTexts::timelineClipsPlayingText(qint64 count, qint64 playing) const
{
    return QString(timelineClipsPlayingFormat)
        .replace(QStringLiteral("{count}"), QString::number(count))
        .replace(QStringLiteral("{playing}"), QString::number(playing));
}

} // namespace tavlin
