#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

namespace tavlin {

// What a picked quote does to the story: a new beat before `beforeBeatID` (after the last beat
// when absent), or the beat `beatID` replaced.
struct AudioStoryQuoteEditIntent
{
    struct Insert
    {
        QUuid fileID;
        QUuid storyID;
        std::optional<QUuid> beforeBeatID;

        bool operator==(const Insert &) const = default;
    };
    struct Replace
    {
        QUuid fileID;
        QUuid storyID;
        QUuid beatID;

        bool operator==(const Replace &) const = default;
    };

    std::variant<Insert, Replace> value;

    static AudioStoryQuoteEditIntent insert(QUuid fileID, QUuid storyID,
                                            std::optional<QUuid> beforeBeatID = std::nullopt)
    {
        return {Insert{fileID, storyID, beforeBeatID}};
    }
    static AudioStoryQuoteEditIntent replace(QUuid fileID, QUuid storyID, QUuid beatID)
    {
        return {Replace{fileID, storyID, beatID}};
    }

    template<class Case> const Case *as() const { return std::get_if<Case>(&value); }

    QUuid fileID() const
    {
        return std::visit([](const auto &intent) { return intent.fileID; }, value);
    }
    QUuid storyID() const
    {
        return std::visit([](const auto &intent) { return intent.storyID; }, value);
    }

    bool operator==(const AudioStoryQuoteEditIntent &) const = default;
};

inline size_t qHash(const AudioStoryQuoteEditIntent &intent, size_t seed = 0)
{
    if (const auto *insert = intent.as<AudioStoryQuoteEditIntent::Insert>())
        return qHashMulti(seed, 0, insert->fileID, insert->storyID, insert->beforeBeatID.has_value(),
                          insert->beforeBeatID.value_or(QUuid()));
    const auto &replace = std::get<AudioStoryQuoteEditIntent::Replace>(intent.value);
    return qHashMulti(seed, 1, replace.fileID, replace.storyID, replace.beatID);
}

// One quote as discovery offers it, with the whole texts of the transcript segments around it.
struct AudioStoryQuoteCandidate
{
    QUuid quoteID;
    QString text;
    std::optional<QString> speaker;
    double startTime = 0;
    double endTime = 0;
    qint64 rank = 0;
    bool pinned = false;
    std::optional<QString> precedingText;
    std::optional<QString> followingText;

    bool operator==(const AudioStoryQuoteCandidate &) const = default;
};

// What the result area shows.
enum class AudioStoryQuoteDiscoveryPhase {
    idle,
    loading,
    ready,
    emptyQuotes,
    noMatches,
    unavailable,
    invalidSource
};

// The last problem of a discovery edit; the sheet shows one text per case.
enum class AudioStoryQuoteDiscoveryFeedback {
    staleSelection,
    staleTarget,
    conflict,
    authenticationRequired,
    connectionUnavailable,
    invalidServerState,
    guardUnavailable,
};

// The text as search compares it: compatibility width forms unified, combining marks dropped,
// case folded, then trimmed of white space and line breaks.
QString quoteDiscoverySearchKey(const QString &text);

} // namespace tavlin
