#pragma once

#include <QHash>
#include <QString>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

namespace tavlin {

// The topic a help entry belongs to; `all` is the filter that shows every entry.
enum class TavlinHelpCategory { all, general, uploading, transcription, storyScript, export_, billing };

inline constexpr std::array<TavlinHelpCategory, 7> allHelpCategories{
    TavlinHelpCategory::all,           TavlinHelpCategory::general,     TavlinHelpCategory::uploading,
    TavlinHelpCategory::transcription, TavlinHelpCategory::storyScript, TavlinHelpCategory::export_,
    TavlinHelpCategory::billing,
};

// The case name: "all", "general", "uploading", "transcription", "storyScript", "export", "billing".
inline QString rawValue(TavlinHelpCategory category)
{
    switch (category) {
    case TavlinHelpCategory::all:
        return QStringLiteral("all");
    case TavlinHelpCategory::general:
        return QStringLiteral("general");
    case TavlinHelpCategory::uploading:
        return QStringLiteral("uploading");
    case TavlinHelpCategory::transcription:
        return QStringLiteral("transcription");
    case TavlinHelpCategory::storyScript:
        return QStringLiteral("storyScript");
    case TavlinHelpCategory::export_:
        return QStringLiteral("export");
    case TavlinHelpCategory::billing:
        return QStringLiteral("billing");
    }
    return QStringLiteral("all");
}

// Only an exact, case-sensitive case name gives a category.
inline std::optional<TavlinHelpCategory> helpCategoryFromRawValue(const QString &text)
{
    for (const TavlinHelpCategory category : allHelpCategories) {
        if (rawValue(category) == text)
            return category;
    }
    return std::nullopt;
}

inline size_t qHash(TavlinHelpCategory category, size_t seed = 0)
{
    return qHash(rawValue(category), seed);
}

// One help entry; `id` is unique within its list and is the entry's identity.
struct TavlinHelpItem
{
    QString id;
    TavlinHelpCategory category = TavlinHelpCategory::general;
    QString title;
    QString description; // may be empty

    bool operator==(const TavlinHelpItem &) const = default;
};

struct TavlinHelpFAQ
{
    QString id;
    TavlinHelpCategory category = TavlinHelpCategory::general;
    QString question;
    QString answer;

    bool operator==(const TavlinHelpFAQ &) const = default;
};

// The display copy of one project type on the project creation screen.
struct TavlinProjectCreationTypeCatalog
{
    QString label;
    QString description;

    bool operator==(const TavlinProjectCreationTypeCatalog &) const = default;
};

// Display copy that replaces a story-direction preset's own title, description and "best for" text.
struct TavlinStudioPresetCopy
{
    QString title;
    QString description;
    QString bestFor;

    bool operator==(const TavlinStudioPresetCopy &) const = default;
};

// A placeholder is a lower-camel-case name in braces ("{count}"). Every occurrence of each given
// token is replaced literally, in one pass over the text, so a value that itself contains a token
// (a search query, a file name) is never filled again. Tokens without a value stay as they are.
inline QString fillPlaceholders(const QString &text,
                                std::initializer_list<std::pair<QString, QString>> values)
{
    QString result;
    result.reserve(text.size());
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype open = text.indexOf(u'{', position);
        if (open < 0)
            break;
        result += QStringView(text).mid(position, open - position);
        const auto match = std::find_if(values.begin(), values.end(), [&](const auto &entry) {
            return !entry.first.isEmpty() && QStringView(text).mid(open).startsWith(entry.first);
        });
        if (match == values.end()) {
            result += u'{';
            position = open + 1;
        } else {
            result += match->second;
            position = open + match->first.size();
        }
    }
    result += QStringView(text).mid(position);
    return result;
}

// Builds a dictionary with room for all its entries, filled in list order.
template<typename Value>
QHash<QString, Value> catalogDictionary(std::initializer_list<std::pair<QString, Value>> entries)
{
    QHash<QString, Value> dictionary;
    dictionary.reserve(qsizetype(entries.size()));
    for (const auto &[key, value] : entries)
        dictionary.insert(key, value);
    return dictionary;
}

} // namespace tavlin
