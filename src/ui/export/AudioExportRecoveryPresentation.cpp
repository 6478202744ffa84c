#include "ui/export/AudioExportRecoveryPresentation.h"

#include <QStringList>

namespace tavlin {

AudioExportRecoveryPresentation AudioExportRecoveryPresentation::of(const AudioExportRecoveryFailure &failure,
                                                                    bool russian)
{
    AudioExportRecoveryPresentation section;
    if (std::holds_alternative<AudioExportStaleSource>(failure)) {
        section.text = russian ? QStringLiteral("Исходный текст изменился после создания сценария.")
                               : QStringLiteral("The source text changed after this story was created.");
        section.buttonTitle = russian ? QStringLiteral("Экспортировать сохранённую версию")
                                      : QStringLiteral("Export saved version");
        section.buttonIdentifier = QStringLiteral("audio-export-saved-version");
        section.exportSavedVersion = true;
        return section;
    }
    const auto &multicam = std::get<AudioExportMulticamFailure>(failure);
    QStringList positions;
    positions.reserve(multicam.beats.size());
    for (const AudioExportMulticamBeatFailure &beat : multicam.beats)
        positions.append(QString::number(beat.position));
    section.text = (russian ? QStringLiteral("Не удалось сопоставить медиа для фрагментов: ")
                            : QStringLiteral("Media could not be matched for fragments: ")) +
                   positions.join(QStringLiteral(", ")) + u'.';
    if (multicam.partialAvailable) {
        section.buttonTitle = (russian ? QStringLiteral("Экспортировать без этих фрагментов (")
                                       : QStringLiteral("Export without these fragments (")) +
                              QString::asprintf("%lld", static_cast<long long>(multicam.beats.size())) + u')';
        section.buttonIdentifier = QStringLiteral("audio-export-without-unmapped");
        section.omitUnmappedFragments = true;
    }
    return section;
}

} // namespace tavlin
