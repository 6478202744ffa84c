/*
 * Describes one edit of a story as a plain value that can be copied, compared and passed to
 * whatever carries out the write. The static functions build a value holding one of seven cases,
 * and a consumer takes it apart with as() or reads the shared ids with fileID() and storyID().
 * Nothing here checks ids, titles or positions, so the caller must do that before it builds a
 * value.
 */
#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <variant>

namespace tavlin {

// One change of a story version on the service. Every case names the file and the story first.
struct AudioStoryMutation
{
    struct Rename
    {
        QUuid fileID;
        QUuid storyID;
        QString title;

        bool operator==(const Rename &) const = default;
    };
    struct DeleteStory
    {
        QUuid fileID;
        QUuid storyID;

        bool operator==(const DeleteStory &) const = default;
    };
    struct InsertBeat
    {
        QUuid fileID;
        QUuid storyID;
        QUuid quoteID;
        // Zero-based index among the story's present beats. AudioStoryQuoteDiscoveryStore passes
        // the beat count to append, so 3 for a story of three beats.
        qint64 position = 0;

        bool operator==(const InsertBeat &) const = default;
    };
    struct InsertBeatFromSegment
    {
        QUuid fileID;
        QUuid storyID;
        QUuid segmentID;
        qint64 position = 0;
        bool moment = false;

        bool operator==(const InsertBeatFromSegment &) const = default;
    };
    struct ReplaceBeat
    {
        QUuid fileID;
        QUuid storyID;
        QUuid beatID;
        QUuid quoteID;

        bool operator==(const ReplaceBeat &) const = default;
    };
    struct DeleteBeat
    {
        QUuid fileID;
        QUuid storyID;
        QUuid beatID;

        bool operator==(const DeleteBeat &) const = default;
    };
    struct ReorderBeats
    {
        QUuid fileID;
        QUuid storyID;
        QList<QUuid> beatIDs;    // the remaining beats in their new order
        QList<QUuid> deletedIDs; // the beats removed in the same write

        bool operator==(const ReorderBeats &) const = default;
    };

    // A new case needs members named fileID and storyID, or the visitors behind the two accessors
    // no longer compile.
    std::variant<Rename, DeleteStory, InsertBeat, InsertBeatFromSegment, ReplaceBeat, DeleteBeat,
                 ReorderBeats>
        value;

    static AudioStoryMutation rename(QUuid fileID, QUuid storyID, QString title)
    {
        return {Rename{fileID, storyID, std::move(title)}};
    }
    static AudioStoryMutation deleteStory(QUuid fileID, QUuid storyID)
    {
        return {DeleteStory{fileID, storyID}};
    }
    static AudioStoryMutation insertBeat(QUuid fileID, QUuid storyID, QUuid quoteID, qint64 position)
    {
        return {InsertBeat{fileID, storyID, quoteID, position}};
    }
    static AudioStoryMutation insertBeatFromSegment(QUuid fileID, QUuid storyID, QUuid segmentID,
                                                    qint64 position, bool moment)
    {
        return {InsertBeatFromSegment{fileID, storyID, segmentID, position, moment}};
    }
    // The ids share one type, so swapped arguments still compile. Their order follows the fields
    // of the struct, which is filled by position.
    static AudioStoryMutation replaceBeat(QUuid fileID, QUuid storyID, QUuid beatID, QUuid quoteID)
    {
        return {ReplaceBeat{fileID, storyID, beatID, quoteID}};
    }
    static AudioStoryMutation deleteBeat(QUuid fileID, QUuid storyID, QUuid beatID)
    {
        return {DeleteBeat{fileID, storyID, beatID}};
    }
    static AudioStoryMutation reorderBeats(QUuid fileID, QUuid storyID, QList<QUuid> beatIDs,
                                           QList<QUuid> deletedIDs)
    {
        return {ReorderBeats{fileID, storyID, std::move(beatIDs), std::move(deletedIDs)}};
    }

    // Gives null when another case is held. The pointer leads into this object and must not
    // outlive it or a new assignment to value.
    template<class Case> const Case *as() const { return std::get_if<Case>(&value); }

    QUuid fileID() const;
    QUuid storyID() const;

    // Equal means the same case with equal fields; for ReorderBeats the order of the ids counts
    // too.
    bool operator==(const AudioStoryMutation &) const = default;
};

} // namespace tavlin
