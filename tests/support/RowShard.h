#pragma once

#include <QByteArray>
#include <QString>

namespace tavlin::test {

// A long data-driven test runs as several processes side by side. With TAVLIN_TEST_SHARD set to
// "k/n" (1 <= k <= n), each table keeps the rows whose position in it is k - 1 modulo n, so the
// n processes together run every row once. Without the variable every row runs.
class RowShard
{
public:
    RowShard()
    {
        const QByteArray value = qgetenv("TAVLIN_TEST_SHARD");
        if (value.isEmpty())
            return;
        const qsizetype slash = value.indexOf('/');
        bool shardRead = false;
        bool countRead = false;
        const int shard = value.left(slash).toInt(&shardRead);
        const int count = value.mid(slash + 1).toInt(&countRead);
        if (slash <= 0 || !shardRead || !countRead || count < 1 || shard < 1 || shard > count) {
            error_ = QStringLiteral("TAVLIN_TEST_SHARD is \"%1\", not \"k/n\" with 1 <= k <= n")
                         .arg(QString::fromLatin1(value));
            return;
        }
        index_ = shard - 1;
        count_ = count;
    }

    // Whether this process runs the table's next row; a table asks once per row, in order.
    bool takesNext() { return position_++ % count_ == index_; }

    // Why the variable could not be read; empty when it could (or is not set).
    const QString &error() const { return error_; }

private:
    int index_ = 0;
    int count_ = 1;
    int position_ = 0;
    QString error_;
};

} // namespace tavlin::test
