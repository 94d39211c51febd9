#pragma once

#include "TestDatabase.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/clsRecordset.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

// A fresh copy of the demo database and a program connection on it (native path).
namespace zat::test {

struct ReaderRow {
    QList<QVariant> values; // data columns, then err_status and errmsg
    int status() const { return values.value(values.size() - 2).toInt(); }
    QString message() const { return values.value(values.size() - 1).toString(); }
};

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = TestDatabase::create();
        ASSERT_TRUE(db);
        conn.setTimeOut(10);
        ASSERT_TRUE(conn.OpenConnection(db->connectionString())) << conn.error().toStdString();
    }

    // Runs a result-set call in the client's form and answers every row.
    std::vector<ReaderRow> reader(const QString& procedure, const QStringList& inputs, const QStringList& columns,
                                  int limit = 500)
    {
        QStringList marks;
        for (int i = 0; i < inputs.size(); ++i)
            marks << QStringLiteral("?");
        QString sql =
            QStringLiteral("{call %1(%2,{resultset %3").arg(procedure, marks.join(','), QString::number(limit));
        for (const QString& c : columns)
            sql += QStringLiteral(", ") + c;
        sql += QStringLiteral(", ERR_STATUS, ERRMSG})}");
        belvar::clsRecordset rs;
        rs.setConnection(&conn);
        for (int i = 0; i < inputs.size(); ++i)
            rs.AddParameter(QStringLiteral("P%1").arg(i), belvar::rtVarChar, belvar::rtParamInput, std::nullopt, 4000);
        for (int i = 0; i < inputs.size(); ++i)
            rs.SetParameter(qint16(i), inputs[i]);
        rs.setSql(sql);
        std::vector<ReaderRow> rows;
        EXPECT_TRUE(rs.OpenRecordset()) << procedure.toStdString() << ": " << rs.error().toStdString();
        if (!rs.isOpen())
            return rows;
        EXPECT_EQ(rs.FieldsCount(), columns.size() + 2) << procedure.toStdString();
        while (!rs.Eof()) {
            ReaderRow r;
            for (int i = 0; i < rs.FieldsCount(); ++i)
                r.values << rs.GetFieldValue(i);
            rows.push_back(r);
            rs.MoveNext();
        }
        rs.CloseRecordset();
        return rows;
    }

    struct Status {
        QVariant result;
        QList<QVariant> outputs; // output parameters in order, the last P_ERROR
        QString error() const { return outputs.isEmpty() ? QString() : outputs.last().toString(); }
    };

    // Runs "BEGIN ? := PKG.F(inputs..., outputs...); END;" as the client does.
    Status call(const QString& function, const QList<QVariant>& inputs, int outputs = 1,
                belvar::ClsConnection* on = nullptr)
    {
        QStringList marks;
        for (int i = 0; i < inputs.size() + outputs; ++i)
            marks << QStringLiteral("?");
        belvar::clsRecordset rs;
        rs.setConnection(on ? on : &conn);
        rs.AddParameter(QStringLiteral("Ejecuto_Correctamente"), belvar::rtNumeric, belvar::rtParamReturnValue);
        for (int i = 0; i < inputs.size(); ++i)
            rs.AddParameter(QStringLiteral("I%1").arg(i), belvar::rtVarChar, belvar::rtParamInput, std::nullopt, 4000);
        for (int i = 0; i < outputs; ++i)
            rs.AddParameter(QStringLiteral("O%1").arg(i), belvar::rtVarChar, belvar::rtParamOutput, std::nullopt, 4000);
        for (int i = 0; i < inputs.size(); ++i)
            rs.SetParameter(qint16(i + 1), inputs[i]);
        rs.setSql(QStringLiteral("BEGIN ? := %1(%2); END;").arg(function, marks.join(QStringLiteral(", "))));
        Status s;
        EXPECT_TRUE(rs.OpenRecordset()) << function.toStdString() << ": " << rs.error().toStdString();
        s.result = rs.GetParameter(0);
        for (int i = 0; i < outputs; ++i)
            s.outputs << rs.GetParameter(qint16(inputs.size() + 1 + i));
        rs.CloseRecordset();
        return s;
    }

    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(db->direct());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    std::unique_ptr<TestDatabase> db;
    belvar::ClsConnection conn;
};

} // namespace zat::test
