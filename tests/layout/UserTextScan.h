#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavlin::test {

// One text as a source file spells it: a run of adjacent string literals joined into one (so a text
// split over several lines reads whole), or one string value of a JSON document.
struct SourceText
{
    int line = 0;          // where the run starts; 0 in JSON
    QString text;          // escapes left as written
    bool isLogged = false; // inside a logging statement, which the user never reads

    bool operator==(const SourceText &) const = default;
};

enum class SourceDialect { cpp, qml };

// The texts of a C++ or QML source. Comments and preprocessor lines are skipped; a digit separator
// is no quote.
QList<SourceText> sourceTextsIn(const QByteArray &source, SourceDialect dialect);
// Every string value of a JSON document (object keys are no texts).
QList<SourceText> jsonTextsIn(const QByteArray &document);

// The words in a text that name the other desktop platform or its password store, in either language.
// A word that merely holds one ("Macro", "HMAC", "Макс.") does not count.
QStringList platformWordsIn(const QString &text);

struct PlatformWordUse
{
    QString file; // relative to the scanned folder's parent
    int line = 0;
    QString text;
};

// Whether a text holds a Cyrillic letter: a Russian user text.
bool holdsRussian(const QString &text);

struct UserTextAt
{
    QString file; // relative to the scanned folder's parent
    SourceText text;
};

// Every text under folder (C++, QML, JavaScript and JSON files) that is not logged.
QList<UserTextAt> userTextsUnder(const QString &root, const QString &folder);

// Every user text under folder (C++, QML and JSON files) that holds such a word. Logged texts are
// left out, and so are the texts of allowed, each written "<file>: <text>".
QList<PlatformWordUse> platformWordUses(const QString &root, const QString &folder,
                                        const QStringList &allowed);

} // namespace tavlin::test
