#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>

namespace tavlin {

// The target editor stored in a project's export settings.
struct AudioExportDestination
{
    enum class Kind { unknown, premiere, resolve, finalCut, unavailable };

    Kind kind = Kind::unavailable;
    QString text; // unknown only: the word the service sent, trimmed

    static AudioExportDestination premiere() { return {Kind::premiere, {}}; }
    static AudioExportDestination resolve() { return {Kind::resolve, {}}; }
    static AudioExportDestination finalCut() { return {Kind::finalCut, {}}; }
    static AudioExportDestination unavailable() { return {}; }
    static AudioExportDestination unknown(QString word) { return {Kind::unknown, std::move(word)}; }

    // Reads a word of the service: trimmed, then unavailable when empty, longer than 120
    // characters, holding a control character or refused by isAcceptableWireWord; the known
    // words exactly (case matters); any other word is unknown.
    static AudioExportDestination fromWireWord(QStringView word);

    // The word written for this destination.
    QString id() const;

    bool operator==(const AudioExportDestination &) const = default;
};

// Refuses URL and query punctuation and credential markers.
bool isAcceptableWireWord(QStringView word);

struct AudioExportSettings
{
    QUuid projectID;
    AudioExportDestination destination;
    double frameRate = 25; // frames per second

    bool operator==(const AudioExportSettings &) const = default;
};

} // namespace tavlin
