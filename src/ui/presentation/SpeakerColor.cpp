/*
 * Gives speakers their colours by turning a label into one of twelve slots and a slot into an sRGB
 * colour for the light or dark theme. A single label is placed by its hash alone, while
 * SpeakerPalette places a whole set of voices so that close hues are moved apart. Slots are
 * settled at construction without regard to theme, and the theme matters only when a colour is
 * asked for.
 */
#include "ui/presentation/SpeakerColor.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

namespace tavlin {

namespace {

struct OklchEntry
{
    double chroma;
    double hue;
};

constexpr double lightTableLightness = 0.628;
constexpr double darkTableLightness = 0.68;

// A slot is an index into both tables, so their hues must stay equal row by row: slotHue reads
// this table alone. Reordering rows would recolour speakers, since the hash picks a row by
// position.
constexpr std::array<OklchEntry, 12> lightTable{{
    {0.104, 42},
    {0.116, 28},
    {0.099, 60},
    {0.090, 78},
    {0.086, 95},
    {0.081, 112},
    {0.079, 128},
    {0.106, 18},
    {0.097, 50},
    {0.088, 70},
    {0.101, 8},
    {0.093, 38},
}};

constexpr std::array<OklchEntry, 12> darkTable{{
    {0.112, 42},
    {0.124, 28},
    {0.106, 60},
    {0.097, 78},
    {0.092, 95},
    {0.087, 112},
    {0.085, 128},
    {0.113, 18},
    {0.104, 50},
    {0.094, 70},
    {0.109, 8},
    {0.100, 38},
}};

// The hue shared by both tables at a slot.
double slotHue(int slot)
{
    return lightTable[std::size_t(slot)].hue;
}

QString paletteKey(QStringView label)
{
    QString key = label.trimmed().toString().normalized(QString::NormalizationForm_C);
    return key.isEmpty() ? QStringLiteral("?") : key;
}

QColor slotColor(int slot, TavlinTheme colorScheme)
{
    const bool dark = colorScheme == TavlinTheme::dark;
    const OklchEntry entry = (dark ? darkTable : lightTable)[std::size_t(slot)];
    return oklchColor(dark ? darkTableLightness : lightTableLightness, entry.chroma, entry.hue);
}

// A negative value, from a colour outside sRGB, takes the linear branch, so pow never gets a
// negative base, and is then clamped to 0. NaN is caught first because std::clamp would let it
// through.
double encodedChannel(double linear)
{
    const double encoded = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    if (std::isnan(encoded))
        return 0;
    return std::clamp(encoded, 0.0, 1.0);
}

} // namespace

int speakerPaletteIndex(QStringView label)
{
    QStringView trimmed = label.trimmed();
    if (trimmed.isEmpty())
        trimmed = u"?";
    std::uint32_t hash = 0; // unsigned arithmetic wraps like the signed 32-bit hash it stands for
    for (const QChar unit : trimmed)
        hash = hash * 31u + unit.unicode();
    const auto signedHash = static_cast<std::int32_t>(hash);
    // Negating in unsigned arithmetic also covers the lowest 32-bit value, whose positive
    // counterpart does not fit in a signed int. For "A" the hash is 65, and 65 % 12 gives slot 5.
    const std::uint32_t magnitude =
        signedHash < 0 ? 0u - static_cast<std::uint32_t>(signedHash) : static_cast<std::uint32_t>(signedHash);
    return static_cast<int>(magnitude % 12u);
}

QColor oklchColor(double lightness, double chroma, double hue)
{
    const double radians = hue * std::numbers::pi / 180;
    const double a = chroma * std::cos(radians);
    const double b = chroma * std::sin(radians);
    const double lPrime = lightness + 0.3963377774 * a + 0.2158037573 * b;
    const double mPrime = lightness - 0.1055613458 * a - 0.0638541728 * b;
    const double sPrime = lightness - 0.0894841775 * a - 1.2914855480 * b;
    const double l = lPrime * lPrime * lPrime;
    const double m = mPrime * mPrime * mPrime;
    const double s = sPrime * sPrime * sPrime;
    const double red = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    const double green = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    const double blue = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
    return QColor::fromRgbF(float(encodedChannel(red)), float(encodedChannel(green)),
                            float(encodedChannel(blue)), 1.0f);
}

QColor speakerColor(QStringView label, TavlinTheme colorScheme)
{
    return slotColor(speakerPaletteIndex(label), colorScheme);
}

SpeakerPalette::SpeakerPalette(const QStringList &speakers, AudioSpeakerNames names)
    : m_names(std::move(names))
{
    QStringList keys;
    keys.reserve(speakers.size());
    for (const QString &speaker : speakers)
        keys.append(paletteKey(m_names.voice(speaker)));
    // Placement depends on which voices came before, so sorting makes the result independent of
    // the input order.
    keys.sort();
    keys.removeDuplicates();

    std::array<bool, 12> taken{};
    // The smallest hue distance from a slot to every slot already taken; none taken is no constraint.
    const auto distance = [&](int slot) {
        // The plain difference is enough without wrapping at 360, because the table's hues run
        // from 8 to 128.
        double nearest = 360;
        for (int other = 0; other < 12; ++other)
            if (taken[std::size_t(other)])
                nearest = std::min(nearest, std::abs(slotHue(slot) - slotHue(other)));
        return nearest;
    };
    for (const QString &key : std::as_const(keys)) {
        int chosen = speakerPaletteIndex(key);
        // Voice "A" takes slot 5, hue 112. Voice "B" hashes to slot 6, hue 128, only 16 degrees
        // away, so it moves to slot 10, hue 8, which is 104 degrees off. Once all twelve slots are
        // taken no candidate qualifies, and a voice keeps its hashed slot.
        if (distance(chosen) < minimumHueDistance) {
            int farthest = chosen;
            for (int candidate = 0; candidate < 12; ++candidate)
                if (!taken[std::size_t(candidate)] && distance(candidate) > distance(farthest))
                    farthest = candidate;
            chosen = farthest;
        }
        taken[std::size_t(chosen)] = true;
        m_slots.insert(key, chosen);
    }
}

int SpeakerPalette::slot(QStringView label) const
{
    const QString voice = m_names.voice(label.toString());
    return m_slots.value(paletteKey(voice), speakerPaletteIndex(voice));
}

QColor SpeakerPalette::color(QStringView label, TavlinTheme colorScheme) const
{
    return slotColor(slot(label), colorScheme);
}

} // namespace tavlin
