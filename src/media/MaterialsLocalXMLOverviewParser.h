#pragma once

#include "api/TimelinePreviewResponse.h"
#include "core/Cancellation.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <expected>
#include <optional>
#include <stop_token>
#include <utility>
#include <variant>
#include <vector>

// Reads the overview of a local FCPXML or XMEML timeline from its bytes, without the service:
// a screened, bounded reading into a reduced tree, then one sequence of that tree into a
// timeline preview record. Synchronous and stateless, so it may run on any thread.
namespace tavlin::MaterialsLocalXMLOverviewParser {

enum class Failure {
    unsafeXML,     // not plain, self-contained XML text (also: a loader that yields no bytes)
    malformed,     // not parseable, or a required element is missing
    limitExceeded, // over one of the size limits, or empty
    ambiguous,     // several candidates where one is needed, or a placement not computed here
    invalidTime,   // a time, rate or duration that is missing, malformed or out of range
};

// A refusal of the reading, or the end of a cancelled task (which is never a refusal).
struct ParseError
{
    std::variant<Failure, Cancelled> value;

    ParseError(Failure failure) : value(failure) {}
    ParseError(Cancelled) : value(Cancelled{}) {}

    bool isCancelled() const { return std::holds_alternative<Cancelled>(value); }
    std::optional<Failure> failure() const
    {
        if (const Failure *failure = std::get_if<Failure>(&value))
            return *failure;
        return std::nullopt;
    }

    friend bool operator==(const ParseError &, const ParseError &) = default;
};

struct NodeAttribute
{
    QString name;
    QString value;

    friend bool operator==(const NodeAttribute &, const NodeAttribute &) = default;
};

// One element of the reduced tree: only the allow-listed attributes, and text only for the few
// text elements the readings use.
struct Node
{
    QString name; // as written, prefix included
    std::vector<NodeAttribute> attributes;
    std::optional<QString> parentName; // the parent element's "name" attribute when this one opened
    QString text;                      // trimmed
    std::vector<Node> children;

    std::optional<QString> attribute(QStringView key) const;

    friend bool operator==(const Node &, const Node &) = default;
};

inline constexpr qsizetype maximumDocumentBytes = 67'108'864;
inline constexpr qint64 maximumElements = 250'000;
inline constexpr qsizetype maximumDepth = 128;
inline constexpr qsizetype maximumValueBytes = 4'096;
inline constexpr qsizetype maximumClips = 20'000;

// The first half: screens the bytes and reads them into the reduced tree, giving its root.
std::expected<Node, ParseError> readBoundedTree(const QByteArray &bytes, std::stop_token stop = {});

// The whole reading: the one sequence of an "fcpxml" or "xmeml" document as a preview record
// (dialect "fcpxml" or "xmeml", no source files, no warnings).
std::expected<TimelinePreviewResponse, ParseError> parse(const QByteArray &bytes, std::stop_token stop = {});

// Only the sequence's rate and first timecode, also of a timeline whose overview the whole reading
// refuses (transitions, titles): a record without clips, and without a start when it has none.
std::expected<TimelinePreviewResponse, ParseError> parseSequenceStart(const QByteArray &bytes,
                                                                      std::stop_token stop = {});

// What the overview on this machine draws of a timeline the service previewed from these bytes: its
// own reading when that reads whole, with clips, at the preview's rate, else the preview itself; the
// preview's first timecode kept, else the reading's. A cancelled reading gives the preview.
TimelinePreviewResponse overviewOverPreview(const TimelinePreviewResponse &preview, const QByteArray &bytes,
                                            std::stop_token stop = {});

// A clip the overview draws: one that starts at or after the sequence's start and ends after it starts.
bool isDrawnClip(const TimelinePreviewClip &clip);

// The clips the overview draws of a response: the count its summary and the timeline card both say.
qint64 drawnClipCount(const TimelinePreviewResponse &response);
// Those it draws of a previewed timeline, from the timeline's bytes where they are at hand.
qint64 drawnClipCount(const TimelinePreviewResponse &preview, const std::optional<QByteArray> &bytes,
                      std::stop_token stop = {});

} // namespace tavlin::MaterialsLocalXMLOverviewParser
