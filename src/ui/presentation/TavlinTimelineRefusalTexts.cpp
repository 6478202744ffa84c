/*
 * Words the messages that tell a user why a timeline was refused, in Russian or, for any other
 * locale, in English. One function explains a reading limit that was exceeded, the other a value
 * that points at a local or shared file. Both pick a template by language and case, then fill in
 * the number or the names, and keep no state between calls.
 */
#include "ui/presentation/TavlinTimelineRefusalTexts.h"

namespace tavlin {

namespace {

// Names come from the file: a long one is shortened for the message.
QString shownName(const QString &name)
{
    // The length is counted in UTF-16 units. A name of 64 stays whole; one of 65 becomes its first
    // 64 followed by the ellipsis.
    constexpr qsizetype longest = 64;
    return name.size() <= longest ? name : name.first(longest) + u'…';
}

} // namespace

// The counting cases only choose a template and leave the number to the shared return at the end,
// so each of their templates needs exactly one "%1".
QString timelineMarkupLimitMessage(TimelineMarkupLimitExceeded limit, TavlinPresentationLocale locale)
{
    const bool ru = locale == TavlinPresentationLocale::ru;
    QString text;
    switch (limit.bound) {
    case TimelineMarkupBound::attributesPerElement:
        text =
            ru ? QStringLiteral("В этом таймлайне у одного элемента больше %1 атрибутов, а Tavlin читает не "
                                "больше. Экспортируйте таймлайн заново и выберите его снова.")
               : QStringLiteral("This timeline has an element with more than %1 attributes, more than "
                                "Tavlin reads. Export the timeline again and choose it again.");
        break;
    // The advice for the two totals is a shorter export, since a total falls with the length of
    // the timeline. The other cases concern one element, one text or the nesting, and ask for a
    // new export instead.
    case TimelineMarkupBound::attributesInDocument:
        text = ru ? QStringLiteral("В этом таймлайне больше %1 атрибутов, а Tavlin читает не больше. "
                                   "Экспортируйте таймлайн покороче и выберите его снова.")
                  : QStringLiteral("This timeline has more than %1 attributes in all, more than Tavlin "
                                   "reads. Export a shorter timeline and choose it again.");
        break;
    case TimelineMarkupBound::elementsInDocument:
        text = ru ? QStringLiteral("В этом таймлайне больше %1 элементов, а Tavlin читает не больше. "
                                   "Экспортируйте таймлайн покороче и выберите его снова.")
                  : QStringLiteral("This timeline has more than %1 elements in all, more than Tavlin "
                                   "reads. Export a shorter timeline and choose it again.");
        break;
    case TimelineMarkupBound::nestingDepth:
        text = ru ? QStringLiteral("В этом таймлайне элементы вложены глубже %1 уровней, а Tavlin читает не "
                                   "глубже. Экспортируйте таймлайн заново и выберите его снова.")
                  : QStringLiteral("This timeline nests elements more than %1 levels deep, deeper than "
                                   "Tavlin reads. Export the timeline again and choose it again.");
        break;
    // Returns from inside the switch, because the shared return would put the raw byte count in
    // front of "MB".
    case TimelineMarkupBound::textSize:
        // The bound is in bytes; the message counts megabytes as the other size limits do.
        return (ru ? QStringLiteral("В этом таймлайне есть текст длиннее %1 МБ, а Tavlin читает не длиннее. "
                                    "Экспортируйте таймлайн заново и выберите его снова.")
                   : QStringLiteral("This timeline holds a text longer than %1 MB, longer than Tavlin reads. "
                                    "Export the timeline again and choose it again."))
            .arg(QString::number(sizeLimitMegabytes(limit.limit)));
    }
    // QString::number writes plain digits in both languages, so a limit of 5000 appears as 5000
    // without a group separator.
    return text.arg(QString::number(limit.limit));
}

QString timelineLocatorPlaceMessage(const TimelineValuePlace &place, TavlinPresentationLocale locale)
{
    const bool ru = locale == TavlinPresentationLocale::ru;
    const QString element = shownName(place.element);
    // The attribute may be absent and is read only after this test. Both names go into one arg()
    // call, which replaces the markers in a single pass: a name from the file that contains "%2"
    // is shown as it is, where chained calls would fill it. The markers follow the order of the
    // arguments, so "%2", the attribute, can come first in the sentence.
    if (place.attribute)
        return (ru ? QStringLiteral("Этот таймлайн указывает на файл на этом компьютере или в сетевой папке: "
                                    "атрибут «%2» элемента «%1». Уберите эту ссылку в монтажной программе, "
                                    "экспортируйте таймлайн заново и выберите его снова.")
                   : QStringLiteral("This timeline names a file on this computer or a network share in the "
                                    "“%2” attribute of a “%1” element. Remove it in the editor, export the "
                                    "timeline again and choose it again."))
            .arg(element, shownName(*place.attribute));
    // Without an attribute the value was in the element's own text, so the element is the only
    // name to give.
    return (ru ? QStringLiteral(
                     "Этот таймлайн указывает на файл на этом компьютере или в сетевой папке: "
                     "текст элемента «%1». Уберите эту ссылку в монтажной программе, экспортируйте "
                     "таймлайн заново и выберите его снова.")
               : QStringLiteral("This timeline names a file on this computer or a network share in the text "
                                "of a “%1” element. Remove it in the editor, export the timeline again and "
                                "choose it again."))
        .arg(element);
}

} // namespace tavlin
