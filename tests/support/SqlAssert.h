#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <gtest/gtest.h>

namespace zat::test {

// A statement run directly by a test, as an assertion: a failure names the statement and the
// driver's error, e.g. ASSERT_TRUE(execOk(q, "UPDATE ...")).
inline ::testing::AssertionResult execOk(QSqlQuery& q, const QString& sql)
{
    if (q.exec(sql))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

// The same for a prepared query with its values bound.
inline ::testing::AssertionResult execOk(QSqlQuery& q)
{
    if (q.exec())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << q.lastQuery().toStdString() << ": " << q.lastError().text().toStdString();
}

// A statement that must answer a row, left on that row: ASSERT_TRUE(execRow(q, "SELECT ...")).
inline ::testing::AssertionResult execRow(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        return ::testing::AssertionFailure() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    if (!q.next())
        return ::testing::AssertionFailure() << sql.toStdString() << ": no row";
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult execRow(QSqlQuery& q)
{
    if (!q.exec())
        return ::testing::AssertionFailure()
               << q.lastQuery().toStdString() << ": " << q.lastError().text().toStdString();
    if (!q.next())
        return ::testing::AssertionFailure() << q.lastQuery().toStdString() << ": no row";
    return ::testing::AssertionSuccess();
}

} // namespace zat::test
