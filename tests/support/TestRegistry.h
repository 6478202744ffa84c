#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace tavlin::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

// Registers a Qt Test class with the folder's test executable.
bool registerTest(const char *name, TestFactory factory);

} // namespace tavlin::test

// Put after the class definition in its .cpp; the class must be default-constructible.
#define TAVLIN_TEST(Class)                                                                  \
    static const bool tavlinRegistered_##Class =                                            \
        ::tavlin::test::registerTest(#Class, [] { return std::make_unique<Class>(); });
