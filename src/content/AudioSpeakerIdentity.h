#pragma once

#include "core/Expected.h"

#include "api/APICallError.h"
#include "api/APIError.h"
#include "api/GeneratedAPIEdits.h"
#include "api/RecordCoding.h"
#include "content/AudioStoryMutationFailure.h"
#include "core/Cancellation.h"
#include "core/JSONValue.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <expected>
#include <functional>
#include <optional>
#include <stop_token>
#include <tuple>
#include <variant>

// The speaker identities of one transcribed file as the service keeps them, the AI proposals for
// them, and what a save sends back. Replies are decoded strictly (no defaults for missing keys)
// and then checked by the validate functions below before anything uses them.
namespace tavlin {

// State of one field (name or role) of an identity. No fallback: any other text fails decoding.
enum class AudioSpeakerIdentityConfirmation {
    confirmed,   // "confirmed"
    unconfirmed, // "unconfirmed"
    legacy,      // "legacy"
};

QLatin1StringView rawValue(AudioSpeakerIdentityConfirmation confirmation);
std::optional<AudioSpeakerIdentityConfirmation> speakerIdentityConfirmationFromRawValue(QStringView text);

} // namespace tavlin

namespace tavlin::coding {

template<> struct Coder<AudioSpeakerIdentityConfirmation>
{
    static Result<AudioSpeakerIdentityConfirmation> decode(const JSONValue &value);
    static Result<JSONValue> encode(AudioSpeakerIdentityConfirmation value);
};

} // namespace tavlin::coding

namespace tavlin {

// One voice of the file.
struct AudioSpeakerIdentity
{
    QUuid id;
    QString speakerIDOriginal; // the transcription's label of the voice
    std::optional<QString> displayName;
    std::optional<QString> roleCode; // need not be one of the envelope's role options
    std::optional<QString> context;  // the editor's note
    std::optional<double> confidenceValue;
    std::optional<QString> confidenceTier; // "low", "medium" or "high"
    bool userConfirmed = false;
    AudioSpeakerIdentityConfirmation nameConfirmation = AudioSpeakerIdentityConfirmation::unconfirmed;
    AudioSpeakerIdentityConfirmation roleConfirmation = AudioSpeakerIdentityConfirmation::unconfirmed;
    QString confidenceOrigin; // "retained_estimate" or "legacy_unknown"

    bool operator==(const AudioSpeakerIdentity &) const = default;
    static constexpr auto fields()
    {
        using R = AudioSpeakerIdentity;
        return std::tuple{
            coding::required("id", &R::id),
            coding::required("speaker_id_original", &R::speakerIDOriginal),
            coding::optional("display_name", &R::displayName),
            coding::optional("role_code", &R::roleCode),
            coding::optional("context", &R::context),
            coding::optional("confidence_value", &R::confidenceValue),
            coding::optional("confidence_tier", &R::confidenceTier),
            coding::required("user_confirmed", &R::userConfirmed),
            coding::required("name_confirmation", &R::nameConfirmation),
            coding::required("role_confirmation", &R::roleConfirmation),
            coding::required("confidence_origin", &R::confidenceOrigin),
        };
    }
};

// A role that may be assigned; labels may be empty.
struct AudioSpeakerIdentityRole
{
    struct Labels
    {
        QString en;
        QString ru;

        bool operator==(const Labels &) const = default;
        static constexpr auto fields()
        {
            return std::tuple{coding::required("en", &Labels::en), coding::required("ru", &Labels::ru)};
        }
    };

    QString code;
    Labels labels;

    bool operator==(const AudioSpeakerIdentityRole &) const = default;
    static constexpr auto fields()
    {
        using R = AudioSpeakerIdentityRole;
        return std::tuple{coding::required("code", &R::code), coding::required("labels", &R::labels)};
    }
};

// The identities of one file at one source revision: the reply of a read and of a save.
struct AudioSpeakerIdentityEnvelope
{
    QUuid fileID;
    qint64 sourceRevision = 0;
    QList<AudioSpeakerIdentity> speakers; // in the service's order, which the sheet keeps
    QList<AudioSpeakerIdentityRole> roleOptions;

    bool operator==(const AudioSpeakerIdentityEnvelope &) const = default;
    static constexpr auto fields()
    {
        using R = AudioSpeakerIdentityEnvelope;
        return std::tuple{
            coding::required("file_id", &R::fileID),
            coding::required("source_revision", &R::sourceRevision),
            coding::required("speakers", &R::speakers),
            coding::required("role_options", &R::roleOptions),
        };
    }

    // invalidResponse unless the envelope is of this file, at a positive revision, with distinct
    // speaker ids, distinct non-empty role codes and well-formed speakers.
    std::expected<void, APIError> validate(const QUuid &requestedFileID) const;

    const AudioSpeakerIdentity *speaker(const QUuid &id) const;
};

struct AudioSpeakerIdentityProposal
{
    QUuid id; // the identity it is for
    QString sourceLabel;
    std::optional<QString> displayName;
    std::optional<QString> roleCode;
    std::optional<QString> context;

    bool operator==(const AudioSpeakerIdentityProposal &) const = default;
    static constexpr auto fields()
    {
        using R = AudioSpeakerIdentityProposal;
        return std::tuple{
            coding::required("id", &R::id),
            coding::required("source_label", &R::sourceLabel),
            coding::optional("display_name", &R::displayName),
            coding::optional("role_code", &R::roleCode),
            coding::optional("context", &R::context),
        };
    }
};

// The reply of identify. The three maps are keyed by voice label; the untyped parts are kept as
// the service sent them, for the sheet to explain voices without a proposal.
struct AudioSpeakerIdentityProposals
{
    QUuid fileID;
    qint64 sourceRevision = 0;
    QString sourceToken; // 64 lower-case hexadecimal digits, sent back with the next save
    QList<AudioSpeakerIdentityProposal> proposals;
    QMap<QString, QString> suggestions;
    QMap<QString, QString> roles;
    QMap<QString, JSONValue> roleDetails;
    QList<JSONValue> speakers;
    QList<JSONValue> warnings;

    bool operator==(const AudioSpeakerIdentityProposals &) const = default;
    static constexpr auto fields()
    {
        using R = AudioSpeakerIdentityProposals;
        return std::tuple{
            coding::required("file_id", &R::fileID),
            coding::required("source_revision", &R::sourceRevision),
            coding::required("source_token", &R::sourceToken),
            coding::required("proposals", &R::proposals),
            coding::required("suggestions", &R::suggestions),
            coding::required("roles", &R::roles),
            coding::required("role_details", &R::roleDetails),
            coding::required("speakers", &R::speakers),
            coding::required("warnings", &R::warnings),
        };
    }

    // invalidResponse unless the proposals are of this file and revision, carry a well-formed
    // token and name each identity at most once.
    std::expected<void, APIError> validate(const QUuid &requestedFileID,
                                           qint64 requestedSourceRevision) const;

    const AudioSpeakerIdentityProposal *proposal(const QUuid &id) const;
};

// One speaker's part of a save; a present field is to be confirmed (name, role) or saved (note).
struct AudioSpeakerIdentityChange
{
    QUuid id;
    std::optional<QString> displayName;
    std::optional<QString> roleCode;
    std::optional<QString> context;

    bool operator==(const AudioSpeakerIdentityChange &) const = default;
};

// The editor's working copy of one speaker.
struct AudioSpeakerIdentityDraft
{
    QString name;
    QString role; // empty: none
    QString note;
    bool confirmsName = false;
    bool confirmsRole = false;
    bool savesNote = false;

    bool operator==(const AudioSpeakerIdentityDraft &) const = default;
};

// Which file, in which sign-in session, a review belongs to.
struct AudioSpeakerIdentityContext
{
    QUuid projectID;
    QUuid fileID;
    quint64 sessionGeneration = 0;

    bool operator==(const AudioSpeakerIdentityContext &) const = default;
};

// Limits of one save.
namespace speakerIdentityLimits {
inline constexpr qsizetype maximumChanges = 200;
inline constexpr qsizetype maximumNameScalars = 100;
inline constexpr qsizetype maximumRoleScalars = 50;
inline constexpr qsizetype maximumNoteScalars = 10'000;
} // namespace speakerIdentityLimits

// White space and line breaks removed from both ends.
QString speakerIdentityTrimmed(const QString &text);

// The per-change limits: a name not blank and at most 100 scalars; without a name, a role or a
// note; a role not blank and at most 50 scalars; a note at most 10,000 scalars. Lengths are
// counted on the text as typed.
bool speakerIdentityChangeIsWithinLimits(const AudioSpeakerIdentityChange &change);

// validation unless the save may be sent: expected revision at least 1, 1 to 200 changes each
// within limits, no identity twice, and a token (when given) of 64 lower-case hexadecimal digits.
std::expected<void, APIError>
checkSpeakerIdentityChangeLimits(qint64 expectedSourceRevision,
                                 const QList<AudioSpeakerIdentityChange> &changes,
                                 const std::optional<QString> &sourceToken);

// The save body: names and notes trimmed, roles trimmed and lower-cased, the token key left out
// without a token.
GeneratedAPI::SpeakerIdentityBatch makeSpeakerIdentityBatch(qint64 expectedSourceRevision,
                                                            const QList<AudioSpeakerIdentityChange> &changes,
                                                            const std::optional<QString> &sourceToken);

// invalidResponse unless the envelope a save returned is valid for the file, at the sent revision
// or the one after it, and shows every sent field stored (and names and roles confirmed).
std::expected<void, APIError>
validateSpeakerIdentityChanges(const AudioSpeakerIdentityEnvelope &envelope, const QUuid &fileID,
                               qint64 expectedSourceRevision,
                               const QList<AudioSpeakerIdentityChange> &changes);

// What an action can fail with: a cloud call's failure (API error, cancellation, ...) or the
// refusal of the story revision guard that a save runs under.
struct AudioSpeakerIdentityActionError
{
    std::variant<APICallError, AudioStoryMutationFailure> value;

    AudioSpeakerIdentityActionError(APICallError error) : value(std::move(error)) {}
    AudioSpeakerIdentityActionError(APIError error) : value(APICallError(error)) {}
    AudioSpeakerIdentityActionError(Cancelled) : value(APICallError(cancelled)) {}
    AudioSpeakerIdentityActionError(AudioStoryMutationFailure failure) : value(failure) {}

    friend bool operator==(const AudioSpeakerIdentityActionError &,
                           const AudioSpeakerIdentityActionError &) = default;
};

template<class T> using AudioSpeakerIdentityActionResult = std::expected<T, AudioSpeakerIdentityActionError>;

// The three service calls of a review, supplied by the application model. All run on the main
// thread. Read and identify run in a task of their own and end early when `stop` is requested;
// a save is never cancelled.
struct AudioSpeakerIdentityActions
{
    using Read = std::function<QCoro::Task<AudioSpeakerIdentityActionResult<AudioSpeakerIdentityEnvelope>>(
        AudioSpeakerIdentityContext context, std::stop_token stop)>;
    using Identify =
        std::function<QCoro::Task<AudioSpeakerIdentityActionResult<AudioSpeakerIdentityProposals>>(
            AudioSpeakerIdentityContext context, qint64 sourceRevision, std::stop_token stop)>;
    using Save = std::function<QCoro::Task<AudioSpeakerIdentityActionResult<AudioSpeakerIdentityEnvelope>>(
        AudioSpeakerIdentityContext context, qint64 expectedSourceRevision,
        QList<AudioSpeakerIdentityChange> changes, std::optional<QString> sourceToken)>;

    Read read;
    Identify identify;
    Save save;
};

} // namespace tavlin

// Instantiated once, in AudioSpeakerIdentity.cpp.
extern template struct tavlin::coding::Coder<tavlin::AudioSpeakerIdentity>;
extern template struct tavlin::coding::Coder<tavlin::AudioSpeakerIdentityRole>;
extern template struct tavlin::coding::Coder<tavlin::AudioSpeakerIdentityEnvelope>;
extern template struct tavlin::coding::Coder<tavlin::AudioSpeakerIdentityProposal>;
extern template struct tavlin::coding::Coder<tavlin::AudioSpeakerIdentityProposals>;
