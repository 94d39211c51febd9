#pragma once

#include "ProgramFolder.h"
#include "RowsAsText.h"
#include "TestDatabase.h"
#include "core/Globals.h"
#include "dataaccess/ClsConnection.h"
#include "dataaccess/ConnectionString.h"
#include "pjf/basPJF.h"

#include <gtest/gtest.h>
#include <memory>

namespace zat::test {

// The PJF windows over a test database of their own, both program connections open, with the
// shipped zat.ini and language files in the program folder.
class PjfFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.writeShippedProgramIni();
        m_db = TestDatabase::create();
        ASSERT_TRUE(belvar::openDatabase(QStringLiteral("MainConnection"), m_db->connectionString(), 10));
        ASSERT_TRUE(SharedConnection().OpenConnection(m_db->connectionString()))
            << SharedConnection().error().toStdString();
        LoginInfo.IdPjf = 1;
        pjf::SharedLookupTables() = pjf::PjfLookupTables{};
        pjf::ClearHandOver();
    }
    void TearDown() override
    {
        CloseConnections();
        m_db.reset();
    }

    ProgramFolder m_folder;
    std::unique_ptr<TestDatabase> m_db;
};

} // namespace zat::test
