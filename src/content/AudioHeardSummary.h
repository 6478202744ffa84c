#pragma once

#include "core/JSONValue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

namespace tavlin {

// The evidence-backed short summary of a file's material, as the service wrote it.
struct AudioHeardSummary
{
    struct Sentence
    {
        QString text; // as sent, not trimmed
        QList<QUuid> evidenceSegmentIDs;

        // Never fails: a value that is not an object, or members of another type, give an empty
        // text and no identifiers. The identifiers are all or nothing.
        static Sentence fromJSON(const JSONValue &value);

        friend bool operator==(const Sentence &, const Sentence &) = default;
    };

    qint64 schemaVersion = 0;
    QString locale;
    qint64 sourceRevision = -1;
    QList<Sentence> sentences;

    // Never fails: a missing member, or one of another type, keeps the default above.
    static AudioHeardSummary fromJSONObject(const QMap<QString, JSONValue> &object);

    friend bool operator==(const AudioHeardSummary &, const AudioHeardSummary &) = default;
};

} // namespace tavlin
