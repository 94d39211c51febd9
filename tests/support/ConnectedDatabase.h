#pragma once

#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace zat::test {

// A fresh database of the run's server with the program's two connections to it (the Qt
// connection "MainConnection" and the shared ClsConnection), as the start-up leaves them;
// both are closed and the database dropped when it goes. For fixtures of data routines and
// windows that run without the start-up: call open() from SetUp under ASSERT_TRUE.
class ConnectedDatabase {
public:
    ConnectedDatabase() = default;
    ConnectedDatabase(const ConnectedDatabase&) = delete;
    ConnectedDatabase& operator=(const ConnectedDatabase&) = delete;
    ~ConnectedDatabase() { close(); }

    ::testing::AssertionResult open(TestDatabase::Contents contents = TestDatabase::Contents::Demo,
                                    const QString& driver = QStringLiteral("PostgreSQL"))
    {
        m_db = TestDatabase::create(contents);
        if (!m_db)
            return ::testing::AssertionFailure() << "no test database";
        belvar::OpenError why;
        if (!belvar::openDatabase(QStringLiteral("MainConnection"), m_db->connectionString(driver), 10, &why))
            return ::testing::AssertionFailure() << "MainConnection: " << why.description.toStdString();
        if (!SharedConnection().OpenConnection(m_db->connectionString(driver)))
            return ::testing::AssertionFailure() << "shared connection: " << SharedConnection().error().toStdString();
        return ::testing::AssertionSuccess();
    }
    void close()
    {
        CloseConnections();
        m_db.reset();
    }
    TestDatabase* operator->() const { return m_db.get(); }
    TestDatabase& operator*() const { return *m_db; }
    explicit operator bool() const { return bool(m_db); }

private:
    std::unique_ptr<TestDatabase> m_db;
};

} // namespace zat::test
