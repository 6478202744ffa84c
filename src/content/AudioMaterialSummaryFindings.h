#pragma once

#include <QString>

#include <optional>

namespace tavlin {

// The typed readings of a material summary's loosely shaped lists, as the story settings show
// them and let the editor pin them. Every text is trimmed; an optional text is never empty.

struct ScenarioThemeFinding
{
    QString label; // never empty
    std::optional<QString> note;

    const QString &id() const { return label; }

    friend bool operator==(const ScenarioThemeFinding &, const ScenarioThemeFinding &) = default;
};

struct ScenarioStandoutMoment
{
    std::optional<QString> speaker;
    std::optional<QString> summary;
    std::optional<QString> text;
    // The value the moment is pinned under, and by which moments are told apart.
    QString pinValue;

    const QString &id() const { return pinValue; }

    // The line under the moment's quote: the summary, when it says something the quote does not.
    std::optional<QString> secondarySummary() const;

    friend bool operator==(const ScenarioStandoutMoment &, const ScenarioStandoutMoment &) = default;
};

struct ScenarioShortFinding
{
    QString text; // never empty
    std::optional<QString> category;
    std::optional<QString> reason;

    QString id() const { return category ? *category + u':' + text : text; }

    friend bool operator==(const ScenarioShortFinding &, const ScenarioShortFinding &) = default;
};

// One line of what the material was heard to carry beyond its spine.
struct AudioHeardInsight
{
    enum class Kind { moment, payoff, role };

    Kind kind = Kind::moment;
    QString text;

    QString id() const
    {
        const char16_t *name = kind == Kind::moment ? u"moment" : kind == Kind::payoff ? u"payoff" : u"role";
        return QString::fromUtf16(name) + u':' + text;
    }

    friend bool operator==(const AudioHeardInsight &, const AudioHeardInsight &) = default;
};

} // namespace tavlin
