#pragma once

#include "api/operations/ScenarioGenerationEventStream.h"

#include <QCoroTask>
#include <QList>
#include <QTimer>

#include <optional>
#include <stop_token>

namespace tavlin::test {

// Every event of a generation stream, and how it ended: none after a normal end, else the failure.
struct GenerationStreamReading
{
    QList<ScenarioGenerationEvent> events;
    std::optional<ScenarioGenerationEventStreamFailure> failure;

    template<class T> QList<T> all() const
    {
        QList<T> found;
        for (const ScenarioGenerationEvent &event : events) {
            if (const T *value = event.as<T>())
                found.append(*value);
        }
        return found;
    }
};

// Reads the stream to its end; a stand-in that stops writing fails the reading after timeoutMs
// instead of hanging the test.
inline GenerationStreamReading readGenerationStream(ScenarioGenerationEventStream &stream,
                                                    int timeoutMs = 15'000)
{
    GenerationStreamReading reading;
    std::stop_source guard;
    // Owned here, so it cannot fire once the reading is over.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&guard] { guard.request_stop(); });
    timer.start(timeoutMs);
    for (;;) {
        auto next = QCoro::waitFor(stream.next(guard.get_token()));
        if (!next) {
            reading.failure = next.error();
            return reading;
        }
        if (!*next)
            return reading;
        reading.events.append(std::move(**next));
    }
}

} // namespace tavlin::test
