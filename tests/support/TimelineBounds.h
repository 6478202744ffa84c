#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Markup that goes over the bounds of reading a timeline.
namespace tavlin::test {

// piece, count times over.
inline QByteArray repeated(QByteArrayView piece, qsizetype count)
{
    QByteArray out;
    out.reserve(piece.size() * count);
    for (qsizetype k = 0; k < count; ++k)
        out.append(piece);
    return out;
}

// count asset-clips of the asset "a1", one second each, most of each an attribute (a uid of 600
// bytes) and a note (1,500 bytes) that a reading of the clips drops.
inline QByteArray clipsMostlyAttributeAndText(qsizetype count)
{
    QByteArray spine;
    spine.reserve(count * 2300);
    for (qsizetype k = 0; k < count; ++k)
        spine.append("<asset-clip ref=\"a1\" name=\"Clip ")
            .append(QByteArray::number(k))
            .append("\" uid=\"")
            .append(QByteArray(600, 'u'))
            .append("\" duration=\"1s\"><note>")
            .append(QByteArray(1500, 'n'))
            .append("</note><marker start=\"0s\"/></asset-clip>");
    return spine;
}

// count empty attributes, each with a name of its own (" a0=\"\" a1=\"\"…"), for one start tag.
inline QByteArray manyAttributes(int count)
{
    QByteArray text;
    text.reserve(qsizetype(count) * 12);
    for (int index = 0; index < count; ++index)
        text += " a" + QByteArray::number(index) + "=\"\"";
    return text;
}

} // namespace tavlin::test
