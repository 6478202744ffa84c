#pragma once

#include <QByteArray>

// Markup that goes over the bounds of reading a timeline.
namespace tavlin::test {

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
