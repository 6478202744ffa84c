#pragma once

#include "content/ScenarioPreferences.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cstddef>

namespace tavlin {

// A constraint a preview applied; unrecognized carries a name this build does not know.
struct ScenarioPreviewConstraint
{
    enum class Kind { chronology, speakers, filmLength, density, wishes, mustEvents, unrecognized };

    Kind kind = Kind::unrecognized;
    QString text; // unrecognized only

    static ScenarioPreviewConstraint of(Kind kind) { return {kind, {}}; }
    static ScenarioPreviewConstraint unrecognized(QString text)
    {
        return {Kind::unrecognized, std::move(text)};
    }

    bool operator==(const ScenarioPreviewConstraint &) const = default;
};

size_t qHash(const ScenarioPreviewConstraint &constraint, size_t seed = 0) noexcept;

// Why a preview would fail. An unrecognized code is never equal to a known one, even when it
// carries the known code's wire text.
struct ScenarioPreviewConflictCode
{
    enum class Kind {
        insufficientUsableAudio,
        missingMustEvent,
        incompatibleMustEvents,
        emptySpeakerPool,
        unrecognized,
    };

    Kind kind = Kind::unrecognized;
    QString text; // unrecognized only

    static ScenarioPreviewConflictCode of(Kind kind) { return {kind, {}}; }
    static ScenarioPreviewConflictCode unrecognized(QString text)
    {
        return {Kind::unrecognized, std::move(text)};
    }
    // The known code with this exact wire text, else an unrecognized one carrying it.
    static ScenarioPreviewConflictCode fromWireText(const QString &text);

    // The wire text of a known code, or the carried text.
    QString wireText() const;

    bool operator==(const ScenarioPreviewConflictCode &) const = default;
};

size_t qHash(const ScenarioPreviewConflictCode &code, size_t seed = 0) noexcept;

struct ScenarioPreviewConflict
{
    ScenarioPreviewConflictCode code;
    qint64 count = 0; // items affected

    QString id() const { return code.wireText(); }

    bool operator==(const ScenarioPreviewConflict &) const = default;
};

struct ScenarioPreviewPool
{
    qint64 candidateMoments = 0;
    qint64 usableMoments = 0;

    bool operator==(const ScenarioPreviewPool &) const = default;
};

// The service's verdict on a request before it is run.
struct ScenarioPreview
{
    QUuid fileID;
    bool wouldFail = false;
    ScenarioMode mode = ScenarioMode::chronological;
    ScenarioPreviewPool pool;
    QList<ScenarioPreviewConstraint> appliedConstraints;
    qint64 mustEventConflicts = 0;
    qint64 usableSeconds = 0;
    QList<ScenarioPreviewConflict> conflicts;

    bool operator==(const ScenarioPreview &) const = default;
};

} // namespace tavlin
