/*
 * Turns raw keys, scores, timestamps and names into short texts for the interface in English or
 * Russian. The language comes from the catalog or locale the caller passes in, and locales other
 * than Russian get the English form. Focus areas and exclusions are looked up in constant tables,
 * and keys the tables lack still get a readable text. The functions keep no changing state, so
 * they can be called in any order; the current time is also passed in by the caller.
 */
#include "ui/presentation/TavlinLabelTexts.h"

#include "core/InternetDateTime.h"
#include "ui/presentation/TavlinHomeCatalog.h"
#include "ui/presentation/TavlinStudioCatalog.h"

#include <cmath>

namespace tavlin {

namespace {

// The fields point to string literals, which live as long as the program. That lets the table be a
// compile-time constant, with a QString made only for the text that is asked for.
struct FocusArea
{
    const char16_t *key;
    const char16_t *englishTitle;
    const char16_t *russianTitle;
    const char16_t *englishDescription;
    const char16_t *russianDescription;
};

struct Exclusion
{
    const char16_t *key;
    const char16_t *english;
    const char16_t *russian;
};

// Keys must stay unique because the lookup stops at the first match. Titles need not be:
// "best_friends" and "friend_stories" both read "Friends", so a title cannot be mapped back to its
// key.
constexpr FocusArea focusAreas[] = {
    {u"personal_vows", u"Couple's Vows", u"Клятвы пары",
     u"Personal vows, the couple's journey, and intimate moments.",
     u"Личные клятвы, путь пары, интимные моменты."},
    {u"family_speeches", u"Family Speeches", u"Семейные речи", u"Parents' blessings, grandparents.",
     u"Родительские благословения, бабушки и дедушки."},
    {u"best_friends", u"Friends", u"Друзья", u"Witnesses, bridesmaids, friends' toasts.",
     u"Свидетели, лучшие подружки, тосты друзей."},
    {u"ceremony_moments", u"Ceremony", u"Церемония",
     u"Emotional moments of the ceremony, the officiant's words.",
     u"Эмоциональные моменты обряда, слова ведущего."},
    {u"reception_celebration", u"Celebration", u"Праздник",
     u"Toasts, fun, the high-energy moments of the reception.", u"Тосты, веселье, energy-моменты приёма."},
    {u"subject_interviews", u"Subject Interviews", u"Интервью героя",
     u"The lead voice — the main subject's perspective and story.",
     u"Главный голос — перспектива и история главного героя."},
    {u"expert_commentary", u"Experts", u"Эксперты", u"Professional analysis, contextual perspectives.",
     u"Профессиональный анализ, контекстуальные перспективы."},
    {u"narrative_arc", u"Dramaturgy", u"Драматургия", u"Plot development, moments of transformation.",
     u"Развитие сюжета, моменты трансформации."},
    {u"thematic_elements", u"Themes & Motifs", u"Темы и мотивы", u"Recurring themes, deeper meaning.",
     u"Повторяющиеся темы, глубокий смысл."},
    {u"contextual_moments", u"Context", u"Контекст", u"Surroundings, background, scene-setting.",
     u"Окружение, фон, scene-setting."},
    {u"personal_narration", u"Personal Voice", u"Личный голос",
     u"Creator narration, thoughts and commentary.", u"Креатор-narration, мысли и комментарии."},
    {u"activity_highlights", u"Activity", u"Активность", u"Project highlights, key actions.",
     u"Project-highlights, ключевые действия."},
    {u"location_environment", u"Locations", u"Локации", u"Places, surroundings, scenery.",
     u"Места, окружение, scenery."},
    {u"behind_the_scenes", u"Behind the Scenes", u"Закулисье", u"Candid, unscripted, the process.",
     u"Candid, unscripted, процесс."},
    {u"reactions_reflections", u"Reactions", u"Реакции", u"Lessons, reflections, insights.",
     u"Уроки, рефлексии, инсайты."},
    {u"keynote_speakers", u"Speakers", u"Спикеры", u"The headline talks and their messages.",
     u"Главные выступления и сообщения."},
    {u"attendee_reactions", u"Audience Reactions", u"Реакции зала", u"Attendees' voices, live feedback.",
     u"Голоса участников, live-фидбек."},
    {u"event_highlights", u"Highlights", u"Хайлайты", u"The event's most memorable moments.",
     u"Самые памятные моменты события."},
    {u"theme_purpose", u"Theme", u"Тема", u"The event's central message and mission.",
     u"Центральное message события, миссия."},
    {u"community_connection", u"Community", u"Комьюнити", u"Networking, human moments.",
     u"Networking, человеческие моменты."},
    {u"brand_story", u"Brand Story", u"История бренда", u"The founder's voice, mission and story.",
     u"Голос фаундера, миссия, история."},
    {u"value_propositions", u"Value Proposition", u"Value proposition",
     u"Differentiators, problems, solutions.", u"Differentiators, проблемы, решения."},
    {u"customer_testimonials", u"Customers", u"Клиенты", u"Customer quotes, social proof.",
     u"Цитаты клиентов, social proof."},
    {u"call_to_action", u"CTA", u"CTA", u"Offer, next steps, urgency.", u"Offer, next steps, urgency."},
    {u"product_demo", u"Demo", u"Демо", u"Feature highlights, in-action moments.",
     u"Feature highlights, in-action моменты."},
    {u"guest_of_honor_moments", u"Guest of Honor", u"Виновник торжества",
     u"Their own words — speech, gratitude, reactions.",
     u"Его собственные слова — речь, благодарность, реакции."},
    {u"friend_stories", u"Friends", u"Друзья", u"Friends' stories with shared memories.",
     u"Истории друзей с общими воспоминаниями."},
    {u"milestone_journey", u"The Journey", u"Путь", u"Childhood, milestones, the path to today.",
     u"Детство, вехи, дорога к сегодняшнему дню."},
    {u"party_energy", u"Party Energy", u"Энергия праздника", u"Collective moments, laughter, dancing.",
     u"Общие моменты, смех, танцы."},
};

// Different keys may share a label, as "off_topic_tangents" and "off_topic" do, so code must
// identify an exclusion by its key and not by the shown text.
constexpr Exclusion exclusions[] = {
    {u"legal_formalities", u"Legal formalities", u"Юридические формальности"},
    {u"generic_formalities", u"Generic congratulations", u"Шаблонные поздравления"},
    {u"mc_talking", u"Host commentary", u"Речь ведущего"},
    {u"repeat_after_me", u"Repeat-after-me vows", u"Клятвы под диктовку"},
    {u"vendor_mentions", u"Vendor mentions", u"Упоминания подрядчиков"},
    {u"thank_you_speeches", u"Thank-you speeches", u"Благодарственные речи"},
    {u"administrative_announcements", u"Administrative announcements", u"Организационные объявления"},
    {u"off_topic_discussions", u"Off-topic discussions", u"Обсуждения не по теме"},
    {u"technical_difficulties", u"Technical difficulties", u"Технические сложности"},
    {u"redundant_information", u"Redundant information", u"Повторяющаяся информация"},
    {u"administrative_talk", u"Administrative talk", u"Организационные разговоры"},
    {u"unclear_audio_segments", u"Unclear audio segments", u"Неразборчивые сегменты"},
    {u"tangential_stories", u"Tangential stories", u"Побочные истории"},
    {u"production_coordination", u"Production coordination", u"Координация съёмки"},
    {u"off_topic_tangents", u"Off-topic tangents", u"Отступления от темы"},
    {u"sponsor_ad_reads", u"Sponsor ad reads", u"Рекламные вставки"},
    {u"repetitive_content", u"Repetitive content", u"Повторяющийся контент"},
    {u"setup_logistics_talk", u"Setup & logistics talk", u"Подготовка и логистика"},
    {u"filler_words_stumbles", u"Filler words & stumbles", u"Слова-паразиты и заминки"},
    {u"unrelated_conversations", u"Unrelated conversations", u"Посторонние разговоры"},
    {u"logistical_announcements", u"Logistical announcements", u"Организационные объявления"},
    {u"sponsor_mentions", u"Sponsor mentions", u"Упоминания спонсоров"},
    {u"housekeeping_announcements", u"Housekeeping announcements", u"Служебные объявления"},
    {u"off_topic", u"Off-topic tangents", u"Отступления от темы"},
    {u"inside_jokes", u"Inside jokes", u"Внутренние шутки"},
    {u"host_announcements", u"Host announcements", u"Объявления ведущего"},
    {u"contest_instructions", u"Contest & game instructions", u"Конкурсы и инструкции"},
};

// The match is exact and case-sensitive. The result points into the constant table and stays
// valid; it is null for an unknown key, which callers use to pick their fallback text.
const FocusArea *findFocusArea(const QString &key)
{
    for (const FocusArea &area : focusAreas)
        if (key == QStringView(area.key))
            return &area;
    return nullptr;
}

bool isRussian(const TavlinStudioCatalog &strings)
{
    return strings.locale == TavlinPresentationLocale::ru;
}

// This key has its own wording in celebration projects. Since the key is also in the focus area
// table, callers must test this before the table lookup, or the general wording would win.
bool isFamilySpeechesOfCelebration(const QString &key, ScenarioProjectType type)
{
    return type == ScenarioProjectType::celebration && key == u"family_speeches";
}

// "off_topic_tangents" -> "Off Topic Tangents".
QString titleFromKey(const QString &key)
{
    QString title = key;
    title.replace(u'_', u' ');
    bool wordStart = true;
    for (QChar &c : title) {
        // Letters after the first of a word are lowered too, so "brand_STORY" becomes "Brand
        // Story". An empty key gives an empty title.
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = c.isSpace();
    }
    return title;
}

} // namespace

QString arcPointAccessibilityLabel(bool selected, std::optional<double> score,
                                   const TavlinVersionsCatalog &strings)
{
    const QString word = selected ? strings.arcSelected : strings.arcNotSelected;
    // A missing score leaves out the number altogether, so it is not mistaken for a real score of
    // 0.
    if (!score)
        return word;
    // Not-a-number and negative scores read 0 (the comparison is false for not-a-number).
    const double capped = *score > 0 ? std::min(*score, 1.0) : 0.0;
    // The score is given as a whole percentage, rounded to the nearest: 0.874 gives 87, and 1.7 is
    // first capped to 1.0 and gives 100.
    return word + QStringLiteral(", ") + strings.arcScore + u' ' + QString::number(std::lround(capped * 100));
}

// The name is joined in as it stands, not put through a format string, so a name containing "%1"
// or "{n}" is shown unchanged. Each language has its own quotation marks.
QString deleteConfirmation(const QString &name, const TavlinVersionsCatalog &strings)
{
    if (strings.locale == TavlinPresentationLocale::ru)
        return QStringLiteral("Удалить «") + name + QStringLiteral("»? Это действие нельзя отменить.");
    return QStringLiteral("Delete “") + name + QStringLiteral("”? This action cannot be undone.");
}

// Looks for the celebration wording first, then the table, then builds a title from the key. For
// "family_speeches" the celebration case changes only the Russian title; the English one equals
// the table's.
QString focusAreaTitle(const QString &key, ScenarioProjectType type, const TavlinStudioCatalog &strings)
{
    if (isFamilySpeechesOfCelebration(key, type))
        return isRussian(strings) ? QStringLiteral("Семья") : QStringLiteral("Family Speeches");
    if (const FocusArea *area = findFocusArea(key))
        return QString::fromUtf16(isRussian(strings) ? area->russianTitle : area->englishTitle);
    return titleFromKey(key);
}

QString focusAreaDescription(const QString &key, ScenarioProjectType type, const TavlinStudioCatalog &strings)
{
    if (isFamilySpeechesOfCelebration(key, type))
        return isRussian(strings) ? QStringLiteral("Семейные тосты, тёплые речи, напутствия.")
                                  : QStringLiteral("Family toasts, heartfelt speeches, blessings.");
    if (const FocusArea *area = findFocusArea(key))
        return QString::fromUtf16(isRussian(strings) ? area->russianDescription : area->englishDescription);
    // An unknown key gets a general sentence here, since a description cannot be derived from the
    // key as a title can.
    return isRussian(strings) ? QStringLiteral("Усиливает этот смысловой слой при сборке истории.")
                              : QStringLiteral("Emphasizes this narrative layer while assembling the story.");
}

// Exclusions have no wording that depends on the project type. An unknown key such as
// "crowd_noise" reads "Crowd Noise" in both languages, as the fallback does not translate.
QString exclusionTitle(const QString &key, const TavlinStudioCatalog &strings)
{
    for (const Exclusion &exclusion : exclusions)
        if (key == QStringView(exclusion.key))
            return QString::fromUtf16(isRussian(strings) ? exclusion.russian : exclusion.english);
    return titleFromKey(key);
}

// Gives the age in the largest whole unit of minutes, hours or days, always rounded down. There is
// no unit above days, so a timestamp from 400 days ago reads as 400 days. A timestamp that cannot
// be parsed gives no text.
std::optional<QString> relativeAge(const QString &timestamp, const QDateTime &now,
                                   const TavlinHomeCatalog &strings)
{
    const std::optional<QDateTime> time = parseInternetDateTime(timestamp);
    if (!time)
        return std::nullopt;
    // A timestamp later than `now`, for example from a clock that runs ahead, would give a
    // negative count and is shown as 0 minutes. An age of 119,999 ms counts as 1 minute.
    const qint64 minutes = std::max<qint64>(time->msecsTo(now) / 60000, 0);
    // The catalog is const and replace() edits in place, so the template is copied first. 59
    // minutes stays in minutes, while 60 becomes 1 hour.
    if (minutes < 60)
        return QString(strings.minutesAgo).replace(QStringLiteral("{n}"), QString::number(minutes));
    // 1440 minutes make a day: 1439 gives 23 hours, 1440 gives 1 day and 3000 gives 2 days.
    if (minutes < 1440)
        return QString(strings.hoursAgo).replace(QStringLiteral("{n}"), QString::number(minutes / 60));
    return QString(strings.daysAgo).replace(QStringLiteral("{n}"), QString::number(minutes / 1440));
}

// Puts an invisible word joiner (U+2060) after a dash between two digits, so that a line cannot
// break there and split "10–15". The result can be longer than the input, so positions in one do
// not fit the other. A second pass adds nothing, because the dash is then followed by the joiner
// and not by a digit.
QString keepingNumberRangesWhole(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        kept.append(text[i]);
        const bool dash = text[i] == u'\u2013' || text[i] == u'\u2014' || text[i] == u'-';
        // The bounds are tested before the neighbours are read, so a dash at either end of the
        // text is left alone. "5 - 7" is also unchanged, since its dash has spaces around it.
        if (dash && i > 0 && i + 1 < text.size() && text[i - 1].isDigit() && text[i + 1].isDigit())
            kept.append(u'\u2060');
    }
    return kept;
}

// The quoted part of the Russian pattern is literal text. The pattern sets only the order and
// punctuation; the month name comes from the locale used for formatting, so pair it with
// interfaceFormattingLocale() for the same locale. In English, 5 March 2024 reads "Mar 5, 2024".
QString mediumDatePattern(TavlinPresentationLocale locale)
{
    return locale == TavlinPresentationLocale::ru ? QStringLiteral("d MMM yyyy 'г.'")
                                                  : QStringLiteral("MMM d, yyyy");
}

// Follows the interface language and not the system's regional settings, so formatted values match
// the texts around them.
QLocale interfaceFormattingLocale(TavlinPresentationLocale locale)
{
    return locale == TavlinPresentationLocale::ru ? QLocale(QLocale::Russian, QLocale::Russia)
                                                  : QLocale(QLocale::English, QLocale::UnitedStates);
}

// Only Russian has translations. Letter case is ignored in the match, so "Hook" also becomes
// "зацепка"; a category without a translation comes back exactly as given.
QString shortCategoryLabel(const QString &category, TavlinPresentationLocale locale)
{
    if (locale != TavlinPresentationLocale::ru)
        return category;
    static const std::pair<QStringView, QStringView> russian[] = {{u"hook", u"зацепка"},
                                                                  {u"emotional", u"эмоция"}};
    for (const auto &[raw, word] : russian)
        if (category.compare(raw, Qt::CaseInsensitive) == 0)
            return word.toString();
    return category;
}

} // namespace tavlin
