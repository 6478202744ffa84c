/*
 * Turns the words and enum values attached to a beat card into short English or Russian labels.
 * Role and tag words go through two constant hash tables that share one lookup, which reports an
 * unknown word as an empty optional and leaves the fallback to the caller. Warnings and plan roles
 * are chosen by direct comparison instead and produce a text for every input. Russian is used for
 * `ru` and English for any other locale.
 */
#include "ui/presentation/AudioBeatCardTexts.h"

#include <QHash>

namespace tavlin {

namespace {

// Both translations of one label, stored side by side so that a single lookup serves either
// language.
struct BeatLabelPair
{
    QString english;
    QString russian;

    QString text(TavlinPresentationLocale locale) const
    {
        return locale == TavlinPresentationLocale::ru ? russian : english;
    }
};

using BeatLabelTable = QHash<QString, BeatLabelPair>;

// Labels keyed by role word. The keys must be written in lower case, because beatLabel lowers the
// word before searching and would miss a key with a capital. Different words may share a Russian
// label ("origin" and "setup" both read "Начало"), so a label can't be mapped back to its word.
const BeatLabelTable &roleLabels()
{
    static const BeatLabelTable table{
        {QStringLiteral("hook"), {QStringLiteral("Hook"), QStringLiteral("Зацепка")}},
        {QStringLiteral("origin"), {QStringLiteral("Origin"), QStringLiteral("Начало")}},
        {QStringLiteral("character"), {QStringLiteral("Character"), QStringLiteral("Персонаж")}},
        {QStringLiteral("arc"), {QStringLiteral("Arc"), QStringLiteral("Развитие")}},
        {QStringLiteral("vow"), {QStringLiteral("Vow"), QStringLiteral("Клятва")}},
        {QStringLiteral("perspective"), {QStringLiteral("Perspective"), QStringLiteral("Перспектива")}},
        {QStringLiteral("climax"), {QStringLiteral("Climax"), QStringLiteral("Кульминация")}},
        {QStringLiteral("resolution"), {QStringLiteral("Resolution"), QStringLiteral("Развязка")}},
        {QStringLiteral("celebration"), {QStringLiteral("Celebration"), QStringLiteral("Праздник")}},
        {QStringLiteral("final"), {QStringLiteral("Final"), QStringLiteral("Финал")}},
        {QStringLiteral("setup"), {QStringLiteral("Setup"), QStringLiteral("Начало")}},
        {QStringLiteral("development"), {QStringLiteral("Development"), QStringLiteral("Развитие")}},
        {QStringLiteral("turning_point"), {QStringLiteral("Turning point"), QStringLiteral("Поворот")}},
        {QStringLiteral("peak"), {QStringLiteral("Peak"), QStringLiteral("Пик")}},
    };
    return table;
}

// Labels keyed by tag word, under the same lower-case rule as the role table. The two tables can't
// be merged: "resolution" is a key in both, with "Развязка" as a role and "Разрешение" as a tag.
const BeatLabelTable &tagLabels()
{
    static const BeatLabelTable table{
        {QStringLiteral("first_meeting"),
         {QStringLiteral("First meeting"), QStringLiteral("Первая встреча")}},
        {QStringLiteral("relationship_journey"), {QStringLiteral("Growth"), QStringLiteral("Рост")}},
        {QStringLiteral("wedding_day"), {QStringLiteral("Wedding day"), QStringLiteral("День свадьбы")}},
        {QStringLiteral("future_plans"), {QStringLiteral("Future"), QStringLiteral("Будущее")}},
        {QStringLiteral("family_history"), {QStringLiteral("Legacy"), QStringLiteral("Наследие")}},
        {QStringLiteral("personal_reflection"),
         {QStringLiteral("Self reflection"), QStringLiteral("Саморефлексия")}},
        {QStringLiteral("shared_memory"),
         {QStringLiteral("Shared memory"), QStringLiteral("Общее воспоминание")}},
        {QStringLiteral("family_observation"),
         {QStringLiteral("Family voice"), QStringLiteral("Голос семьи")}},
        {QStringLiteral("friend_perspective"),
         {QStringLiteral("Friend voice"), QStringLiteral("Голос друзей")}},
        {QStringLiteral("vow_promise"), {QStringLiteral("Vow promise"), QStringLiteral("Клятва")}},
        {QStringLiteral("building_tension"),
         {QStringLiteral("Building tension"), QStringLiteral("Нарастание")}},
        {QStringLiteral("emotional_peak"),
         {QStringLiteral("Emotional peak"), QStringLiteral("Эмоциональный пик")}},
        {QStringLiteral("comic_relief"),
         {QStringLiteral("Comic relief"), QStringLiteral("Комическая разрядка")}},
        {QStringLiteral("tender_moment"), {QStringLiteral("Tender moment"), QStringLiteral("Нежный момент")}},
        {QStringLiteral("dramatic_reveal"),
         {QStringLiteral("Dramatic reveal"), QStringLiteral("Драматическое раскрытие")}},
        {QStringLiteral("resolution"), {QStringLiteral("Resolution"), QStringLiteral("Разрешение")}},
    };
    return table;
}

// Finds a word in one of the tables: "Turning_Point" is lowered to "turning_point" and gives
// "Turning point". Nothing but case is normalised, so "turning point" with a space, or a word with
// surrounding blanks, is not found.
std::optional<QString> beatLabel(const BeatLabelTable &table, const QString &word,
                                 TavlinPresentationLocale locale)
{
    // QString lowers case independently of the system locale, so "ORIGIN" matches "origin" under a
    // Turkish locale too.
    const auto found = table.constFind(word.toLower());
    if (found == table.cend())
        return std::nullopt;
    return found->text(locale);
}

} // namespace

std::optional<QString> beatRoleLabel(const QString &word, TavlinPresentationLocale locale)
{
    return beatLabel(roleLabels(), word, locale);
}

std::optional<QString> beatTagLabel(const QString &word, TavlinPresentationLocale locale)
{
    return beatLabel(tagLabels(), word, locale);
}

// Gives the advice shown for a warning. The switch lists each kind without a default, which lets
// the compiler point out a kind added later; until it gets its own case, such a kind would read as
// a timing warning.
QString warningLabel(AudioBeatCardMetadata::Warning warning, TavlinPresentationLocale locale)
{
    const bool russian = locale == TavlinPresentationLocale::ru;
    switch (warning) {
    case AudioBeatCardMetadata::Warning::text:
        return russian ? QStringLiteral("Проверьте текст") : QStringLiteral("Check text");
    case AudioBeatCardMetadata::Warning::speaker:
        return russian ? QStringLiteral("Проверьте спикера") : QStringLiteral("Check speaker");
    // Leaves the switch for the shared return below, so the function has a value to return on
    // every path.
    case AudioBeatCardMetadata::Warning::timing:
        break;
    }
    return russian ? QStringLiteral("Проверьте тайминг") : QStringLiteral("Check timing");
}

// Unlike the beat lookups, this compares the word exactly, so "Opening" is not recognised. "body",
// an empty word and any other role get the bare "Plan" chip with no suffix.
QString planLabel(const QString &role, TavlinPresentationLocale locale)
{
    const bool russian = locale == TavlinPresentationLocale::ru;
    if (role == u"opening")
        return russian ? QStringLiteral("План · Открытие") : QStringLiteral("Plan · Opening");
    if (role == u"destination")
        return russian ? QStringLiteral("План · Финал") : QStringLiteral("Plan · Destination");
    return russian ? QStringLiteral("План") : QStringLiteral("Plan");
}

} // namespace tavlin
