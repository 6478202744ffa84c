/*
 * Converts workspace stages to and from their text names, steps between neighbours and hashes
 * them. Parsing, stepping and hashing share one index, the enumerator's own value, which must fit
 * both the name table here and the stage list in the header.
 */
#include "content/AudioWorkspaceStage.h"

#include <QHashFunctions>

namespace tavlin {

namespace {

// UTF-16 spellings, so that hashing a stage needs no conversion.
constexpr std::array<QStringView, 5> stageRawValues{u"files", u"transcript", u"compose", u"scripts", u"export"};

// Valid because the enumerators count up from 0 in the order of both arrays: files is 0 and
// export_ is 4. Reordering the enum means reordering both arrays.
size_t indexOf(AudioWorkspaceStage stage)
{
    return static_cast<size_t>(stage);
}

} // namespace

QLatin1StringView rawValue(AudioWorkspaceStage stage)
{
    // These spellings must match stageRawValues, or a name written here could not be parsed back.
    switch (stage) {
    case AudioWorkspaceStage::files:
        return QLatin1StringView("files");
    case AudioWorkspaceStage::transcript:
        return QLatin1StringView("transcript");
    case AudioWorkspaceStage::compose:
        return QLatin1StringView("compose");
    case AudioWorkspaceStage::scripts:
        return QLatin1StringView("scripts");
    case AudioWorkspaceStage::export_:
        return QLatin1StringView("export");
    }
    return QLatin1StringView("files");
}

std::optional<AudioWorkspaceStage> audioWorkspaceStageFromRawValue(QStringView text)
{
    for (AudioWorkspaceStage stage : allAudioWorkspaceStages) {
        if (text == stageRawValues[indexOf(stage)])
            return stage;
    }
    return std::nullopt;
}

std::optional<AudioWorkspaceStage> previousStage(AudioWorkspaceStage stage)
{
    const size_t index = indexOf(stage);
    // index is unsigned, so without this test index - 1 would wrap to a huge value for files.
    if (index == 0)
        return std::nullopt;
    return allAudioWorkspaceStages[index - 1];
}

std::optional<AudioWorkspaceStage> nextStage(AudioWorkspaceStage stage)
{
    const size_t index = indexOf(stage);
    // For export_ the index is 4 and 4 + 1 reaches the size 5, so there is no next stage; scripts,
    // at 3, gives export_.
    if (index + 1 >= allAudioWorkspaceStages.size())
        return std::nullopt;
    return allAudioWorkspaceStages[index + 1];
}

size_t qHash(AudioWorkspaceStage stage, size_t seed) noexcept
{
    return qHash(stageRawValues[indexOf(stage)], seed);
}

} // namespace tavlin
