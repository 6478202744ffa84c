#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// What --generate writes.
struct GeneratedTimelineRequest
{
    qint64 clips = 0;
    QString outPath;
    std::uint64_t seed = 61;
    QByteArray version = "1.11"; // the document's fcpxml version
    bool repetitive = false;     // the first synthetic input: N clips of one shape
};

// Writes the timeline and prints what it holds; 0 when it was written, 2 otherwise.
int generateTimeline(const GeneratedTimelineRequest &request);
