#pragma once

#include <QList>
#include <QString>

namespace tavlin::test {

// A lambda expression written inside a co_await expression whose closure owns something. GCC 12
// destroys such a closure twice, whether or not the coroutine suspends there: every capture it owns
// is released once too often, and the data it shared is freed under its other holders. So the
// captures of a lambda handed to an awaited call are named first:
// `auto find = [api] {...}; co_await run(find);`.
struct CoroutineLambdaViolation
{
    QString file; // relative to the scanned root
    int line = 0; // of the co_await
    QString captures;

    bool operator==(const CoroutineLambdaViolation &) const = default;
};

// Every such lambda in the C++ sources (.h, .cpp) under root. Comments and string literals are
// skipped; a capture list of references and `this` alone owns nothing and passes.
QList<CoroutineLambdaViolation> coroutineLambdaViolations(const QString &root);
QList<CoroutineLambdaViolation> coroutineLambdaViolationsIn(const QString &file, const QByteArray &source);

} // namespace tavlin::test
