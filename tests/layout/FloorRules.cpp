/*
 * Checks that source folders, ordered in floors, refer only downwards, and returns each breach
 * with its file, the reference and a reason. A first pass over the tree collects the files and
 * notes which folder defines each C++ and QML type. A second pass reads each file again and turns
 * its includes, callable signatures, QML imports, type names and string literals into references
 * to a folder. These meet in one comparison of floor numbers, while a few rules on how things are
 * named report directly. The second pass depends on the tables of the first, so the order of the
 * two is fixed.
 */
#include "layout/FloorRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace tavlin::test {

namespace {

using namespace Qt::StringLiterals;

// A position in the floor order, where a smaller number is a lower floor. The ui number matters
// only between two units with the same top number.
struct Floor
{
    qsizetype top = -1;
    qsizetype ui = -1; // -1 outside ui/
};

// Folders in one inner list share an index and so a floor. A folder that is not listed has no
// index, which callers take as "not subject to the rules".
std::optional<qsizetype> floorIndex(const QList<QStringList> &floors, const QString &folder)
{
    for (qsizetype i = 0; i < floors.size(); ++i)
        if (floors[i].contains(folder))
            return i;
    return std::nullopt;
}

// "ui/files" for a file under src/ui/files, "model" for one under src/model, "ui" for a file at
// the top of ui/.
QString unitOf(const QString &relativePath)
{
    // Three parts are needed before the second one counts as a folder: "ui/files/List.qml" gives
    // "ui/files", while "ui/Main.qml" has only two parts and gives "ui".
    const QStringList parts = relativePath.split(u'/');
    if (parts.size() >= 3 && parts.first() == "ui"_L1)
        return parts[0] + u'/' + parts[1];
    return parts.first();
}

// Holds the state of one check. The tables are filled by collect() and only read afterwards, while
// m_violations grows during the second pass.
class Checker
{
public:
    Checker(QString root, FloorOrder order) : m_root(std::move(root)), m_order(std::move(order)) {}

    // collect() has to finish for all files first, because a file may name a type or header that
    // sorts after it. Files without a floor are skipped here, and checkReference() relies on that
    // when it dereferences the floor of the file it is given.
    QList<FloorViolation> run()
    {
        collect();
        for (const QString &file : std::as_const(m_files)) {
            if (!floorOf(unitOf(file)))
                continue;
            if (file.endsWith(".qml"_L1)) {
                checkQml(file);
            } else {
                checkCpp(file);
                checkCallables(file);
            }
        }
        return m_violations;
    }

private:
    void collect()
    {
        QDirIterator it(m_root, {u"*.h"_s, u"*.cpp"_s, u"*.qml"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        const QDir root(m_root);
        while (it.hasNext())
            m_files.append(root.relativeFilePath(it.next()));
        // Directory iteration has no promised order. Sorting keeps the report stable and also
        // settles which unit a QML name gets if it is inserted twice: the later file in sort order
        // wins.
        std::sort(m_files.begin(), m_files.end());
        for (const QString &file : std::as_const(m_files)) {
            m_present.insert(file);
            // Headers of all folders are read for C++ types, whereas only files under ui/ feed the
            // QML tables below.
            if (file.endsWith(".h"_L1))
                readDefinedTypes(file);
            if (!file.startsWith("ui/"_L1))
                continue;
            const QString name = QFileInfo(file).fileName();
            m_uiByName[name].append(file);
            // A QML document's type name is its file name without the suffix, so
            // "ui/files/FileList.qml" registers FileList for "ui/files".
            if (file.endsWith(".qml"_L1))
                m_qmlTypes.insert(QFileInfo(file).completeBaseName(), unitOf(file));
            else if (file.endsWith(".h"_L1))
                readRegisteredTypes(file);
        }
    }

    // The QML names of the C++ types a header registers.
    void readRegisteredTypes(const QString &file)
    {
        static const QRegularExpression declaration(
            uR"re(^\s*(?:class|struct|namespace)\s+(?:\w+\s+)?(\w+)\s*(?:final\s*)?(?::[^;]*)?\{?\s*$)re"_s);
        static const QRegularExpression named(uR"re(QML_(?:NAMED_ELEMENT|VALUE_TYPE)\((\w+)\))re"_s);
        static const QRegularExpression element(uR"re(\bQML_ELEMENT\b)re"_s);
        // QML_ELEMENT carries no name of its own and takes that of the latest declaration line
        // above it. The macros with an argument bring their name along and do not need this.
        QString last;
        for (const QString &line : lines(file)) {
            if (const auto m = declaration.match(line); m.hasMatch())
                last = m.captured(1);
            if (const auto m = named.match(line); m.hasMatch())
                m_qmlTypes.insert(m.captured(1), unitOf(file));
            else if (element.match(line).hasMatch() && !last.isEmpty())
                m_qmlTypes.insert(last, unitOf(file));
        }
    }

    // The classes, structs and enumerations a header defines (forward declarations left out). A
    // name defined in two folders is no one folder's and is left out.
    void readDefinedTypes(const QString &file)
    {
        // The match must reach the end of the line with at most an opening brace, so the semicolon
        // in `class Foo;` rules a forward declaration out. The optional word before the name
        // allows for an export macro. The lookahead keeps `class Foo final` from being read as
        // macro Foo and class final.
        static const QRegularExpression definition(
            uR"re(^\s*(?:template\s*<[^>]*>\s*)?(?:class|struct|enum(?:\s+class|\s+struct)?)\s+(?:\w+\s+)?(?!final\b)(\w+)\s*(?:final\s*)?(?::[^;]*)?\{?\s*$)re"_s);
        const QString unit = unitOf(file);
        for (const QString &line : lines(file)) {
            const auto m = definition.match(line);
            if (!m.hasMatch())
                continue;
            const QString name = m.captured(1);
            const auto known = m_cppTypes.constFind(name);
            // The empty mark is lasting: a third definition differs from it whatever its unit, and
            // writes empty again. A repeat within the same unit changes nothing.
            if (known == m_cppTypes.cend())
                m_cppTypes.insert(name, unit);
            else if (*known != unit)
                m_cppTypes[name] = QString();
        }
    }

    // A file that cannot be opened yields no lines and so no findings. Lines may keep a trailing
    // carriage return, which the patterns anchored at the line end absorb as white space.
    QStringList lines(const QString &file) const
    {
        QFile f(m_root + u'/' + file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n');
    }

    // Gives nothing if the top folder is not in the order, or if the unit is in ui/ and its second
    // part is not among the ui folders.
    std::optional<Floor> floorOf(const QString &unit) const
    {
        const QString top = unit.section(u'/', 0, 0);
        const auto topFloor = floorIndex(m_order.folders, top);
        if (!topFloor)
            return std::nullopt;
        Floor floor{*topFloor, -1};
        if (top == "ui"_L1) {
            const auto uiFloor = floorIndex(m_order.uiFolders, unit.section(u'/', 1, 1));
            if (!uiFloor)
                return std::nullopt;
            floor.ui = *uiFloor;
        }
        return floor;
    }

    void add(const QString &file, const QString &reference, const QString &reason)
    {
        m_violations.append({file, reference, reason});
    }

    // The one place where floors are compared. The file must have a floor itself; the target may
    // have none, as with a header from outside the listed folders, and is then ignored.
    void checkReference(const QString &file, const QString &targetUnit, const QString &reference)
    {
        const QString unit = unitOf(file);
        if (unit == targetUnit)
            return;
        const std::optional<Floor> to = floorOf(targetUnit);
        if (!to)
            return;
        const Floor from = *floorOf(unit);
        // A crossing is a pair of top folders and works in one direction, from the naming folder
        // to the named one. It is tested before the floors, so it lifts both the upward and the
        // sideways rule.
        if (m_order.crossings.contains(std::pair(unit.section(u'/', 0, 0), targetUnit.section(u'/', 0, 0))))
            return;
        // The top floors decide when they differ, and the ui floors only when they are equal. In
        // sourceFloorOrder() "ui/files" is 9 and 4: it may name "ui/common" (9 and 1), but
        // "ui/home" (9 and 4) is sideways and "ui/shell" (9 and 5) is upward.
        const bool lower = from.top != to->top ? to->top < from.top : to->ui < from.ui;
        const bool sameFloor = from.top == to->top && from.ui == to->ui;
        if (sameFloor)
            add(file, reference, u"sideways: %1 names %2 on its own floor"_s.arg(unit, targetUnit));
        else if (!lower)
            add(file, reference, u"upward: %1 names %2 above it"_s.arg(unit, targetUnit));
    }

    void checkViewPath(const QString &file, const QString &text)
    {
        if (text.contains("qrc:/qt/qml/Tavlin/"_L1))
            add(file, u"qrc:/qt/qml/Tavlin/"_s, u"a view is created by its type name, not its path"_s);
    }

    void checkCpp(const QString &file)
    {
        // Only quoted includes are matched, so headers in angle brackets stay out of the check.
        static const QRegularExpression include(uR"re(^\s*#\s*include\s*"([^"]+)")re"_s);
        static const QRegularExpression mocInclude(uR"re(Q_MOC_INCLUDE\(\s*"([^"]+)"\s*\))re"_s);
        const QString directory = QFileInfo(file).path();
        for (const QString &line : lines(file)) {
            // Comes before the include matching, since that skips the rest of the loop for
            // ordinary lines.
            checkViewPath(file, line);
            QString path;
            if (const auto m = include.match(line); m.hasMatch())
                path = m.captured(1);
            else if (const auto m = mocInclude.match(line); m.hasMatch())
                path = m.captured(1);
            else
                continue;
            if (!path.contains(u'/')) {
                // A bare name is fine if the file lies in the same directory, and is ignored if no
                // file under ui/ has that name, as with a generated .moc file. What remains is a
                // ui header from elsewhere, written without its folder.
                if (m_present.contains(directory + u'/' + path) || !m_uiByName.contains(path))
                    continue;
                add(file, path, u"an include names the header's folder"_s);
                continue;
            }
            // "ui/List.h" would give the unit "ui", which names no ui folder, so the floor
            // comparison could not judge it. It is reported here instead.
            if (path.startsWith("ui/"_L1) && path.count(u'/') == 1) {
                add(file, path, u"an include names the header's folder"_s);
                continue;
            }
            checkReference(file, unitOf(path), path);
        }
    }

    // A callable member or parameter carries the types of its signature into the file that holds it,
    // whatever the file includes: a std::function over a higher floor's type hands that floor's
    // objects to a lower one.
    void checkCallables(const QString &file)
    {
        // Read as one text rather than by lines, because a block comment or a signature can span
        // several.
        QFile f(m_root + u'/' + file);
        if (!f.open(QIODevice::ReadOnly))
            return;
        static const QRegularExpression comments(uR"re(//[^\n]*|/\*.*?\*/)re"_s,
                                                 QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression callable(
            uR"re(\bstd::(function|move_only_function|copyable_function)\s*<)re"_s);
        static const QRegularExpression identifier(uR"re(\b[A-Za-z_]\w*\b)re"_s);
        const QString text = QString::fromUtf8(f.readAll()).remove(comments);
        // Names already handled in this file, so a type used in ten callables is checked and
        // reported once, under the first of them.
        QSet<QString> named;
        for (auto it = callable.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // The signature runs to the matching angle bracket.
            qsizetype depth = 1;
            // The match has consumed the opening angle bracket, which is why the depth starts at
            // 1.
            qsizetype end = match.capturedEnd();
            while (end < text.size() && depth > 0) {
                if (text[end] == u'<')
                    ++depth;
                else if (text[end] == u'>' && text[end - 1] != u'-')
                    --depth;
                ++end;
            }
            // end is one past the closing bracket, hence the 1 taken off. For
            // `std::function<void(QList<Foo>)>` the depth goes 1, 2, 1, 0 and the signature is
            // `void(QList<Foo>)`.
            const QString signature = text.mid(match.capturedEnd(), end - match.capturedEnd() - 1);
            for (auto names = identifier.globalMatch(signature); names.hasNext();) {
                const QString name = names.next().captured(0);
                const QString unit = m_cppTypes.value(name);
                // The unit is empty both for a name no header defines, such as void, and for one
                // defined in several units.
                if (unit.isEmpty() || named.contains(name))
                    continue;
                named.insert(name);
                checkReference(file, unit, u"std::%1<%2>"_s.arg(match.captured(1), name));
            }
        }
    }

    // The identifiers and string literals of a QML document, comments left out.
    static void scanQml(const QString &text, QSet<QString> &identifiers, QStringList &strings)
    {
        const qsizetype n = text.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = text[i];
            if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
                while (i < n && text[i] != u'\n')
                    ++i;
            } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
                const qsizetype end = text.indexOf("*/"_L1, i + 2);
                // An unclosed block comment runs to the end of the text.
                i = end < 0 ? n : end + 2;
            } else if (c == u'"' || c == u'\'' || c == u'`') {
                QString literal;
                ++i;
                while (i < n && text[i] != c) {
                    // The backslash is dropped and the character after it taken as it is, so an
                    // escaped quote does not end the literal.
                    if (text[i] == u'\\' && i + 1 < n)
                        ++i;
                    literal += text[i++];
                }
                // Steps over the closing quote. For an unclosed literal this goes one past the
                // end, which the outer loop's condition tolerates.
                ++i;
                strings.append(literal);
            } else if (c.isLetter() || c == u'_') {
                const qsizetype start = i;
                while (i < n && (text[i].isLetterOrNumber() || text[i] == u'_'))
                    ++i;
                identifiers.insert(text.mid(start, i - start));
            } else {
                ++i;
            }
        }
    }

    void checkQml(const QString &file)
    {
        QFile f(m_root + u'/' + file);
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QString text = QString::fromUtf8(f.readAll());
        QSet<QString> identifiers;
        QStringList strings;
        scanQml(text, identifiers, strings);
        // Multiline mode lets ^ match at each line start, so one pass over the text finds all
        // imports. Leading white space can include line breaks, which is why the match is trimmed
        // before it is reported.
        static const QRegularExpression moduleImport(uR"re(^\s*import\s+Tavlin\.Ui\.(\w+))re"_s,
                                                     QRegularExpression::MultilineOption);
        QSet<QString> imported;
        for (auto it = moduleImport.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // `import Tavlin.Ui.Files` stands for the folder "ui/files", so the module name is
            // lowered to match the units in the tables.
            const QString unit = u"ui/"_s + match.captured(1).toLower();
            imported.insert(unit);
            checkReference(file, unit, match.captured(0).trimmed());
        }
        const QString ownUnit = unitOf(file);
        const QString ownType = QFileInfo(file).completeBaseName();
        // A set has no stable order, so the names are sorted to keep the report the same from run
        // to run.
        QStringList names(identifiers.begin(), identifiers.end());
        std::sort(names.begin(), names.end());
        for (const QString &name : std::as_const(names)) {
            const auto type = m_qmlTypes.constFind(name);
            if (type == m_qmlTypes.cend() || name == ownType)
                continue;
            // The count shows whether checkReference() objected. If it did, a complaint about the
            // missing import is left out, as importing a forbidden folder would not help.
            const qsizetype before = m_violations.size();
            checkReference(file, *type, name);
            // Each folder is a module of its own: a type of a lower folder is known only through
            // that folder's import.
            if (m_violations.size() == before && *type != ownUnit && !imported.contains(*type))
                add(file, name, u"%1 is a type of %2, whose module is not imported"_s.arg(name, *type));
        }
        // Matches only when nothing follows Ui on the line, so it does not overlap with the folder
        // imports above.
        static const QRegularExpression wholeImport(uR"re(^\s*import\s+Tavlin\.Ui\s*$)re"_s,
                                                    QRegularExpression::MultilineOption);
        if (wholeImport.match(text).hasMatch())
            add(file, u"import Tavlin.Ui"_s, u"a view imports its own folder's module and lower ones"_s);
        const QString directory = QFileInfo(file).path();
        for (const QString &literal : std::as_const(strings)) {
            checkViewPath(file, literal);
            // The path is compared as text with the collected ones, and `..` is not resolved. From
            // "ui/files", "Row.qml" passes if "ui/files/Row.qml" exists, while "../common/Row.qml"
            // is reported.
            if (literal.endsWith(".qml"_L1) && !m_present.contains(directory + u'/' + literal))
                add(file, literal, u"a Loader names a file only within its own folder"_s);
        }
    }

    QString m_root;
    FloorOrder m_order;
    // Paths relative to the root, sorted. m_present holds the same paths for quick lookup.
    QStringList m_files;
    QSet<QString> m_present;
    // File names under ui/, by which an include without a folder is recognised.
    QHash<QString, QStringList> m_uiByName;
    QHash<QString, QString> m_qmlTypes; // QML type name -> "ui/<folder>"
    QHash<QString, QString> m_cppTypes; // C++ type name -> its unit, empty when two define it
    QList<FloorViolation> m_violations;
};

} // namespace

// Floors are listed from the lowest up, and folders in the same braces may not name each other. A
// folder missing here is not checked at all, so a new one has to be added. "session" appears in
// both lists without conflict, since top folders and ui folders are looked up separately.
FloorOrder sourceFloorOrder()
{
    return {
        .folders = {{u"core"_s},
                    {u"platform"_s},
                    {u"api"_s},
                    {u"session"_s},
                    {u"engine"_s},
                    {u"media"_s},
                    {u"content"_s},
                    {u"connectors"_s},
                    {u"model"_s},
                    {u"ui"_s, u"extension"_s},
                    {u"app"_s, u"companion"_s}},
        .uiFolders = {{u"presentation"_s},
                      {u"common"_s},
                      {u"workspace"_s},
                      {u"plan"_s, u"generation"_s},
                      {u"files"_s, u"transcript"_s, u"compose"_s, u"scripts"_s, u"export"_s, u"home"_s,
                       u"help"_s, u"settings"_s, u"session"_s},
                      {u"shell"_s}},
        // The API operations map the service's replies onto the content records.
        .crossings = {{u"api"_s, u"content"_s}},
    };
}

// A new Checker per call means the tree is read afresh and no findings carry over.
QList<FloorViolation> floorViolations(const QString &sourceRoot, const FloorOrder &order)
{
    return Checker(sourceRoot, order).run();
}

QString describe(const FloorViolation &violation)
{
    return u"%1: %2 (%3)"_s.arg(violation.file, violation.reference, violation.reason);
}

} // namespace tavlin::test
