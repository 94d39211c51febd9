#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

namespace zat::test {

// Every row of a statement as "a|b|c" text (nulls as `nullText`), for comparing before and after.
inline QStringList rowsAsText(const QSqlDatabase& db, const QString& sql,
                              const QString& nullText = QStringLiteral("<null>"))
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.isNull(i) ? nullText : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The first column of the first row of a statement; invalid when it gives no row.
inline QVariant scalarOf(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
    return q.next() ? q.value(0) : QVariant();
}

} // namespace zat::test
