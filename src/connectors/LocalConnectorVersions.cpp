/*
 * Parses and compares version texts made of ASCII digits and dots. Adapter versions become three
 * integers and compare as arrays; editor versions stay text and go through compareNumericStrings,
 * which handles digit runs of any length. The small helpers at the top define what counts as a
 * digit for both.
 */
#include "connectors/LocalConnectorVersions.h"

#include <QList>

namespace tavlin {

namespace {

bool isAsciiDigit(QChar character)
{
    return character >= u'0' && character <= u'9';
}

bool isDigitRun(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar character : text) {
        if (!isAsciiDigit(character))
            return false;
    }
    return true;
}

// The digit test comes first because toLongLong alone would also accept a sign, as in "+5". A run
// above 9223372036854775807 gives none.
std::optional<qint64> digitRunValue(QStringView text)
{
    if (!isDigitRun(text))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A run of zeros becomes empty, so "0" and "000" are equal and shorter than the rest of any other
// number.
QStringView withoutLeadingZeros(QStringView digits)
{
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0')
        ++first;
    return digits.sliced(first);
}

qsizetype digitRunEnd(QStringView text, qsizetype from)
{
    while (from < text.size() && isAsciiDigit(text[from]))
        ++from;
    return from;
}

} // namespace

std::optional<LocalConnectorAdapterVersion> parseAdapterVersion(QStringView text)
{
    // split keeps empty pieces, so "1..2" has three of them and fails at the empty one, not at the
    // count.
    const QList<QStringView> pieces = text.split(u'.');
    if (pieces.size() != 3)
        return std::nullopt;
    LocalConnectorAdapterVersion version{};
    for (qsizetype index = 0; index < 3; ++index) {
        const std::optional<qint64> value = digitRunValue(pieces[index]);
        if (!value)
            return std::nullopt;
        version[std::size_t(index)] = *value;
    }
    return version;
}

bool adapterVersionIsNewer(const LocalConnectorAdapterVersion &version,
                           const LocalConnectorAdapterVersion &other)
{
    // std::array compares element by element from the front: {1, 10, 0} is greater than {1, 9, 9}.
    return version > other;
}

bool isVersion(QStringView version, QStringView atLeast)
{
    const QList<QStringView> pieces = version.split(u'.');
    if (pieces.size() < 2 || pieces.size() > 4)
        return false;
    for (const QStringView piece : pieces) {
        if (!digitRunValue(piece))
            return false;
    }
    // Trailing pieces count: "26.0" passes for the minimum "26", but not for "26.0.0", because the
    // text that ends first is the smaller one.
    return compareNumericStrings(version, atLeast) >= 0;
}

int compareNumericStrings(QStringView left, QStringView right)
{
    qsizetype l = 0;
    qsizetype r = 0;
    while (l < left.size() && r < right.size()) {
        // Only when both sides stand at a digit are whole runs compared. For "26.10" and "26.2"
        // the runs "26" and the dots match, then "10" is longer than "2" and the left side is
        // greater.
        if (isAsciiDigit(left[l]) && isAsciiDigit(right[r])) {
            const qsizetype leftEnd = digitRunEnd(left, l);
            const qsizetype rightEnd = digitRunEnd(right, r);
            const QStringView a = withoutLeadingZeros(left.sliced(l, leftEnd - l));
            const QStringView b = withoutLeadingZeros(right.sliced(r, rightEnd - r));
            // Without leading zeros the longer run is the larger number; equal lengths compare
            // digit by digit, so runs of any length compare without overflow.
            if (a.size() != b.size())
                return a.size() < b.size() ? -1 : 1;
            if (const int order = a.compare(b); order != 0)
                return order < 0 ? -1 : 1;
            l = leftEnd;
            r = rightEnd;
            continue;
        }
        if (left[l] != right[r])
            return left[l] < right[r] ? -1 : 1;
        ++l;
        ++r;
    }
    // One text has ended with everything before it equal. The one with characters left is greater;
    // if neither has, they are equal.
    const bool leftLeft = l < left.size();
    const bool rightLeft = r < right.size();
    return leftLeft == rightLeft ? 0 : (leftLeft ? 1 : -1);
}

} // namespace tavlin
