#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

namespace tavlin {

// Small checks that refuse unsafe text before it reaches a URL, a header, a log or the screen.
// Characters are Unicode scalars; an unpaired surrogate counts as one character of category Cs.

// A character of category Cc or Cf (control and format: U+0000–U+001F, U+007F–U+009F, U+200B,
// U+202E, U+FEFF, the tag characters, ...).
bool containsControlCharacter(QStringView text);

// A character other than "0"–"9" and "a"–"f"; upper-case hexadecimal letters count as foreign.
bool containsNonHexDigit(QStringView text);

// Exactly 64 characters of "0"–"9" and "a"–"f": a SHA-256 digest in lower-case hexadecimal.
bool isHexDigest(QStringView text);

// A letter, mark or digit of any script (categories L*, M*, Nd, Nl, No).
bool isAlphanumericScalar(char32_t scalar);

// A character that is neither a letter, mark or digit of any script nor one of "-" "." "_" "~".
bool containsNonUnreservedCharacter(QStringView text);

// Non-empty and free of carriage returns and line feeds.
bool isValidHeaderValue(QStringView text);

// Every element of names is an element of allowed.
bool setIsSubset(const QSet<QString> &allowed, const QSet<QString> &names);

qsizetype unicodeScalarCount(QStringView text);

// True as soon as f is true for a scalar; an unpaired surrogate is passed on as itself.
template<class F> bool anyScalar(QStringView text, F f)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t scalar = text[i].unicode();
        if (QChar::isHighSurrogate(scalar) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            scalar = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (f(scalar))
            return true;
    }
    return false;
}

} // namespace tavlin
